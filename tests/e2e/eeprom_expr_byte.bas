' EWRITE of an expression of BYTE operands as the program's only expression: it is written as a
' WORD (two bytes, low first) through the work register PP7, whose second byte the statement
' itself has to declare. 255 + 1 needs that second byte.
DIM B AS BYTE
DIM E0 AS BYTE
DIM E1 AS BYTE
DIM E2 AS BYTE
B = 255
EWRITE 0, [B + 1, 9]
E0 = EREAD 0
E1 = EREAD 1
E2 = EREAD 2
END
' EXPECT E0 = 0
' EXPECT E1 = 1
' EXPECT E2 = 9
