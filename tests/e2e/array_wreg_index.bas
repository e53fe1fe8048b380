' WREG written as the index of an array element that is stored to: the index is kept in a
' temporary before the value's own code runs, as an index expression is. The value used to pass
' through W first (A[WREG] = 66 loaded 66 into W, then stored at A + 66), so the element stayed 0
' and another variable was written.
DIM A[4] AS BYTE
DIM WA[4] AS WORD
DIM B AS BYTE
DIM F AS FLOAT
DIM GUARD AS BYTE
DIM R0 AS BYTE
DIM R1 AS WORD
DIM R2 AS BYTE
DIM R3 AS BYTE
DIM R4 AS BYTE
DIM R5 AS WORD
B = 7 : F = 9.0 : GUARD = 0
WREG = 2 : A[WREG] = 66
WREG = 1 : WA[WREG] = 500
WREG = 3 : A[WREG] = -B
WREG = 0 : A[WREG] = F
WREG = 1 : A[WREG] = B + 1
WREG = 2 : WA[WREG] = B * 100
R0 = A[0] : R1 = WA[1] : R2 = A[2] : R3 = A[3] : R4 = A[1] : R5 = WA[2]
' EXPECT R0 = 9
' EXPECT R1 = 500
' EXPECT R2 = 66
' EXPECT R3 = 249
' EXPECT R4 = 8
' EXPECT R5 = 700
' EXPECT GUARD = 0
