' LOOKUP, LOOKUPL, LOOKDOWN and LOOKDOWNL as functions: the result goes to the assignment's target
' (left unchanged for an index beyond the list or a value no entry matches) and to an array element.
DIM I AS BYTE
DIM B AS BYTE
DIM W AS WORD
DIM D AS DWORD
DIM K AS BYTE
DIM KL AS BYTE
DIM U AS BYTE
DIM ARR[4] AS WORD
DIM AE AS WORD
DIM T AS BIT
DIM WB AS WORD
I = 2
B = LOOKUP I, [10, 20, 30]
W = LOOKUPL I, [1000, 2000, 3000]
D = LOOKUPL I - 1, [70, 5000, 9]
K = LOOKDOWN 20, [10, 20, 30]
KL = LOOKDOWNL 2500, < [1000, 2000, 3000]
U = 7
U = LOOKUP 5, [1, 2]
ARR[1] = LOOKUPL I, [100, 200, 300]
AE = ARR[1]
' a BIT entry is read at run time
T = 1
WB = LOOKUPL I - 1, [1000, T, 3000]
END
' EXPECT B = 30
' EXPECT W = 3000
' EXPECT D = 5000
' EXPECT K = 1
' EXPECT KL = 2
' EXPECT U = 7
' EXPECT AE = 300
' EXPECT WB = 1
