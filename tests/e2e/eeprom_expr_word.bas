' EWRITE of an expression of a WORD operand as the program's only expression: its two bytes,
' low first, read back one by one and as a WORD.
DIM W AS WORD
DIM R AS WORD
DIM E0 AS BYTE
DIM E1 AS BYTE
W = 1233
EWRITE 0, [W + 1]
E0 = EREAD 0
E1 = EREAD 1
R = EREAD 0
END
' EXPECT E0 = 210
' EXPECT E1 = 4
' EXPECT R = 1234
