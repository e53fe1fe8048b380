' EWRITE of an expression of a DWORD operand as the program's only expression: four bytes, low
' first, each a different value so that a byte written twice or left out shows.
DIM D AS DWORD
DIM R AS DWORD
DIM E0 AS BYTE
DIM E1 AS BYTE
DIM E2 AS BYTE
DIM E3 AS BYTE
D = 305419895
EWRITE 0, [D + 1]
E0 = EREAD 0
E1 = EREAD 1
E2 = EREAD 2
E3 = EREAD 3
R = EREAD 0
END
' EXPECT E0 = 120
' EXPECT E1 = 86
' EXPECT E2 = 52
' EXPECT E3 = 18
' EXPECT R = 305419896
