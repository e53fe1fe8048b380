' EWRITE of expression items: each is written in the width of its operands (a WORD for BYTE and
' WORD operands, four bytes for a DWORD), through a work variable that an earlier byte-wide
' expression has already made; the bytes are read back one by one with EREAD.
DIM W AS WORD
DIM B AS BYTE
DIM D AS DWORD
DIM X AS BYTE
DIM E0 AS BYTE
DIM E1 AS BYTE
DIM E4 AS BYTE
DIM E5 AS BYTE
DIM E8 AS BYTE
DIM E9 AS BYTE
DIM E10 AS BYTE
DIM E11 AS BYTE
B = 7
X = B * 3 + B / 2
W = 1233
D = 70000
EWRITE 0, [W + 1]
EWRITE 4, [B + 1]
EWRITE 8, [D + 1]
E0 = EREAD 0
E1 = EREAD 1
E4 = EREAD 4
E5 = EREAD 5
E8 = EREAD 8
E9 = EREAD 9
E10 = EREAD 10
E11 = EREAD 11
END
' EXPECT X = 24
' EXPECT E0 = 210
' EXPECT E1 = 4
' EXPECT E4 = 8
' EXPECT E5 = 0
' EXPECT E8 = 113
' EXPECT E9 = 17
' EXPECT E10 = 1
' EXPECT E11 = 0
