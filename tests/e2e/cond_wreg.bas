' The working register W as an operand of comparisons: each rule that loads a literal or the
' other operand into W first must not lose W's value.
DIM B AS BYTE
DIM W AS WORD
DIM D AS DWORD
DIM R AS BYTE
B = 6
W = 300
D = 70000
R = 0
WREG = 3 : IF WREG > 5 THEN R = R + 1
WREG = 7 : IF B < WREG THEN R = R + 2
WREG = 3 : IF WREG <= W THEN R = R + 4
WREG = 7 : IF WREG = 7 THEN R = R + 8
WREG = 7 : IF WREG <> B THEN R = R + 16
WREG = 9 : IF 6 >= WREG THEN R = R + 32
WREG = 7 : IF WREG < D THEN R = R + 64
WREG = 7 : IF WREG > 7 OR WREG >= 8 THEN R = R + 128
END
' EXPECT R = 94
