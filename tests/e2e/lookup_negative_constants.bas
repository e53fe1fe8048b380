' A negative constant in a LOOKUP, LOOKDOWN or LOOKUPL list keeps its sign: it is stored as a BYTE
' (LOOKUP, LOOKDOWN) or a WORD (LOOKUPL) assigned it holds it, so -1 is 255 or 65535, -300 in a
' LOOKUPL list 65236, ~5 is -6 (250 as a byte), a constant expression keeps its sign (0 - 2 is
' 254). The sign was dropped: -1 was taken as 1 and -300 as 300. Guards stand before and after
' the arrays.
DIM G0 AS BYTE
DIM AR[3] AS BYTE
DIM G1 AS BYTE
DIM WA[2] AS WORD
DIM G2 AS BYTE
DIM I AS BYTE
DIM B AS BYTE
DIM V1 AS BYTE
DIM V2 AS BYTE
DIM V3 AS BYTE
DIM V4 AS BYTE
DIM W1 AS WORD
DIM W2 AS WORD
DIM W3 AS WORD
DIM D1 AS DWORD
DIM P1 AS BYTE
DIM P2 AS BYTE
DIM P3 AS BYTE
DIM P4 AS BYTE
G0 = 90 : G1 = 91 : G2 = 92
I = 1
LOOKUP I, [7, -1, 3], V1             ' 255
V2 = LOOKUP 2, [7, -1, -255]         ' 1: -255 as a byte
LOOKUP I, [~5, -(2), 0 - 2], V3      ' -(2): 254
LOOKUP 0, [~5, 1], V4                ' 250
I = 2
LOOKUP I, [1, 2, 0 - 2], AR[1]       ' 254 into an element
LOOKUPL I, [1000, -1, -300], W1      ' 65236
W2 = LOOKUPL 1, [1000, -1, -300]     ' 65535
LOOKUPL 0, [-70 + 10, 5], W3         ' 65476
LOOKUPL I, [1, 2, -300], D1          ' a WORD entry into a DWORD: 65236
LOOKUPL 0, [-2, 7], WA[1]            ' 65534 into a WORD element
B = 255
LOOKDOWN B, [1, -1, 3], P1           ' position 1: B holds 255, which B = -1 stores
B = 250
LOOKDOWN B, [0, 1, ~5], P2           ' position 2
B = 6
P3 = 9
LOOKDOWN B, [-6, 5], P3              ' -6 is 250, no match: P3 stays 9
P4 = LOOKDOWN 254, [1, 0 - 2]        ' position 1
END
' EXPECT V1 = 255
' EXPECT V2 = 1
' EXPECT V3 = 254
' EXPECT V4 = 250
' EXPECT AR[1] = 254
' EXPECT W1 = 65236
' EXPECT W2 = 65535
' EXPECT W3 = 65476
' EXPECT D1 = 65236
' EXPECT WA[1] = 65534
' EXPECT P1 = 1
' EXPECT P2 = 2
' EXPECT P3 = 9
' EXPECT P4 = 1
' EXPECT G0 = 90
' EXPECT G1 = 91
' EXPECT G2 = 92
' EXPECT AR[0] = 0
' EXPECT AR[2] = 0
' EXPECT WA[0] = 0
