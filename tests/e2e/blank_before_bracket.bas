' A blank before the closing bracket is ordinary writing: "SQR(B )" is "SQR(B)". A function's
' argument, a bracketed single operand in a print item, an array index, a condition and a table
' all take it. "SQR(B )", "ABS(B )" and "PRINT DEC (B )" used to be refused with "Closing
' parenthasis missing" or "Comma missing": the blank was the last character the scanner saw.
DIM B AS BYTE
DIM Q AS BYTE
DIM I AS BYTE
DIM W AS WORD
DIM M1 AS FLOAT
DIM M2 AS FLOAT
DIM M3 AS FLOAT
DIM M4 AS FLOAT
DIM W1 AS WORD
DIM W2 AS WORD
DIM W3 AS WORD
DIM W4 AS WORD
DIM W5 AS WORD
DIM W6 AS WORD
DIM W7 AS WORD
DIM W8 AS WORD
DIM W9 AS WORD
DIM WA AS WORD
DIM X1 AS BYTE
DIM X2 AS BYTE
DIM X3 AS BYTE
DIM X4 AS BYTE
DIM AR[3] AS BYTE
B = 5
Q = 16
I = 1
W = 1000
AR[0] = 7
AR[1] = 9
AR[2] = 11
M1 = SQR(Q )
' the byte 5 negated is the byte 251, as in "SQR(-B)"
M2 = SQR(-B )
M3 = SQR(Q ) + 1
M4 = SQR(AR[I] )
W1 = ABS(B )
W2 = ABS(-B )
W3 = ABS(B ) + 1
W4 = ISQR(W )
W5 = NCD(B	)
W6 = ABS((B ) )
W7 = (B + 1 )
W8 = ABS( B )
W9 = 0
IF (B ) = 5 THEN W9 = 1
WA = AR[I ] + AR[ 2 ]
X1 = AR[I ]
AR[I ] = 3
X2 = AR[1]
LOOKUP I, [1, 2, 3 ], X3
X4 = DIG (B ), 0
PRINT DEC (B )
PRINT (B )
DELAYMS (B )
END
' EXPECT M1 = 4.0
' EXPECT M2 = 15.8429795
' EXPECT M3 = 5.0
' EXPECT M4 = 3.0
' EXPECT W1 = 5
' EXPECT W2 = 5
' EXPECT W3 = 6
' EXPECT W4 = 31
' EXPECT W5 = 3
' EXPECT W6 = 5
' EXPECT W7 = 6
' EXPECT W8 = 5
' EXPECT W9 = 1
' EXPECT WA = 20
' EXPECT X1 = 9
' EXPECT X2 = 3
' EXPECT X3 = 2
' EXPECT X4 = 5
