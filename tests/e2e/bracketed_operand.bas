' A single operand in brackets means the operand itself wherever a single operand is read: an
' assignment with and without a sign, a condition, a command argument, a print item and a float
' function's argument. "(B)" used to be refused with "Variable or Value is Missing". A sign in
' front of the brackets works as in front of the bare operand: -(B) into a WORD is 65531 as -B
' is, both the byte 5 widened first.
DIM B AS BYTE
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
DIM WB AS WORD
DIM WC AS WORD
DIM BB AS BYTE
DIM D AS DWORD
DIM M AS FLOAT
DIM MB AS FLOAT
DIM MC AS FLOAT
DIM WI AS WORD
DIM AR[3] AS BYTE
B = 5
AR[0] = 7
AR[1] = 9
W1 = (B)
W2 = (5)
W3 = -(B)
W4 = ~(B)
W5 = -B
W6 = ((B))
W7 = ( B )
W8 = (AR[0])
W9 = 0
IF (B) = 5 THEN W9 = 1
WA = 0
IF -(B) = 251 THEN WA = 1
DELAYMS (B)
HRSOUT DEC (B), 13
WB = AR[(B) - 4]
WC = -(AR[1])
BB = -(B)
D = -(B)
M = SQR(-(B))
MB = SQR((B))
MC = -(B)
WI = 0
WHILE (WI) < 3
    INC WI
WEND
' EXPECT W1 = 5
' EXPECT W2 = 5
' EXPECT W3 = 65531
' EXPECT W4 = 65530
' EXPECT W5 = 65531
' EXPECT W6 = 5
' EXPECT W7 = 5
' EXPECT W8 = 7
' EXPECT W9 = 1
' EXPECT WA = 1
' EXPECT WB = 9
' EXPECT WC = 65527
' EXPECT BB = 251
' EXPECT D = 4294967291
' EXPECT M = 15.84297
' EXPECT MB = 2.236068
' EXPECT MC = 251.0
' EXPECT WI = 3
