' Variables declared AT an address in banks 0, 1 and 2, with plain variables, arrays and strings
' declared after them whose byte-after-byte places would run over them. Each plain variable must
' be placed whole after the AT bytes it would touch (none over an AT byte, none split by one): the
' AT variables are written first, every other variable after them, and all are checked at the end.
' An overlay declared AT a moved array (OV AT BIG) follows the array, and takes BIG's first byte
' although the WORD array WA comes before (it used to land one byte on per WORD array).
DIM AP AS WORD AT $70
DIM AQ AS DWORD AT $100
DIM AR AS BYTE AT $104
DIM AF AS FLOAT AT $10A
DIM AS2 AS STRING * 8 AT $200
DIM AW[4] AS WORD AT $220
DIM A1[100] AS BYTE
DIM W1 AS WORD
DIM D1 AS DWORD
DIM F1 AS FLOAT
DIM BB[30] AS BYTE
DIM WA[10] AS WORD
DIM W2 AS WORD
DIM S1 AS STRING * 10
DIM BIG[230] AS BYTE
DIM OV AS BYTE AT BIG
DIM W3 AS WORD
DIM D3 AS DWORD
DIM F3 AS FLOAT
DIM S3 AS STRING * 6
DIM C2[20] AS BYTE
DIM WB[3] AS WORD
DIM I AS WORD
AP = 4660
AQ = 305419896
AR = 171
AF = 2.5
AS2 = "ATSTR"
AW[0] = 1111 : AW[1] = 2222 : AW[2] = 3333 : AW[3] = 4444
FOR I = 0 TO 99 : A1[I] = I + 1 : NEXT
W1 = 65535
D1 = 4294967295
F1 = -7.75
FOR I = 0 TO 29 : BB[I] = 255 : NEXT
FOR I = 0 TO 9 : WA[I] = 65535 - I : NEXT
W2 = 43981
S1 = "ABCDEFGHIJ"
FOR I = 0 TO 229 : BIG[I] = 200 : NEXT
BIG[229] = 201
OV = 42
W3 = 52428
D3 = 2882400018
F3 = 1024.5
S3 = "XYZXYZ"
FOR I = 0 TO 19 : C2[I] = 100 + I : NEXT
WB[0] = 30000 : WB[2] = 30002
END
' EXPECT AP = 4660
' EXPECT AQ = 305419896
' EXPECT AR = 171
' EXPECT AF = 2.5
' EXPECT AS2 = "ATSTR"
' EXPECT AW[0] = 1111
' EXPECT AW[1] = 2222
' EXPECT AW[2] = 3333
' EXPECT AW[3] = 4444
' EXPECT A1[0] = 1
' EXPECT A1[99] = 100
' EXPECT W1 = 65535
' EXPECT D1 = 4294967295
' EXPECT F1 = -7.75
' EXPECT BB[0] = 255
' EXPECT BB[29] = 255
' EXPECT WA[0] = 65535
' EXPECT WA[9] = 65526
' EXPECT W2 = 43981
' EXPECT S1 = "ABCDEFGHIJ"
' EXPECT BIG[0] = 42
' EXPECT BIG[1] = 200
' EXPECT BIG[229] = 201
' EXPECT OV = 42
' EXPECT W3 = 52428
' EXPECT D3 = 2882400018
' EXPECT F3 = 1024.5
' EXPECT S3 = "XYZXYZ"
' EXPECT C2[0] = 100
' EXPECT C2[19] = 119
' EXPECT WB[0] = 30000
' EXPECT WB[2] = 30002
