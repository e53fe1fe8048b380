' EWRITE of an expression of a FLOAT operand as the program's only expression: the four bytes of
' the result as a FLOAT variable holds them (exponent byte first); 1.5 + 1 is 2.5.
DIM F AS FLOAT
DIM R AS FLOAT
DIM E0 AS BYTE
DIM E1 AS BYTE
DIM E2 AS BYTE
DIM E3 AS BYTE
F = 1.5
EWRITE 0, [F + 1]
E0 = EREAD 0
E1 = EREAD 1
E2 = EREAD 2
E3 = EREAD 3
R = EREAD 0
END
' EXPECT E0 = 128
' EXPECT E1 = 32
' EXPECT E2 = 0
' EXPECT E3 = 0
' EXPECT R = 2.5
