' A lone function call in brackets is the call itself: "W = (ABS(A - 10))" was "Variable or
' Value is Missing" and "W = (ABS A)" "Character ')' Expected". Each bracketed form stands beside
' the bare one, into a BYTE, WORD, DWORD and FLOAT, inside a longer expression, and with a sign in
' front of the brackets, which negates the result as in front of the bare call ("-(ABS A)" was
' refused too). The same call in brackets as an IF, WHILE and SELECT operand, a FOR limit and an
' expression's operand (each was "Character ')' Expected").
DIM A AS BYTE
DIM W AS WORD
DIM WB AS WORD
DIM W1 AS WORD
DIM W2 AS WORD
DIM W3 AS WORD
DIM W4 AS WORD
DIM W5 AS WORD
DIM W6 AS WORD
DIM W7 AS WORD
DIM B1 AS BYTE
DIM B2 AS BYTE
DIM D1 AS DWORD
DIM D2 AS DWORD
DIM F1 AS FLOAT
DIM F2 AS FLOAT
DIM WS AS WORD
DIM WT AS WORD
DIM WU AS WORD
DIM IFV AS BYTE
DIM CNT AS BYTE
DIM I AS BYTE
DIM WC AS BYTE
DIM M2 AS BYTE
DIM SV AS BYTE
DIM CNS AS BYTE
DIM CND AS BYTE
A = 3
W = 400
WB = ABS(A - 10)
W1 = (ABS(A - 10))
W2 = (ABS A)
W3 = ( ABS(A - 10) )
W4 = (ABS(A - 10)) + 1
W5 = (ISQR W)
W6 = (NCD A)
W7 = ((ABS(A - 10)))
B1 = (ABS(A - 10))
B2 = (DCD A)
D1 = (ABS(A - 10))
D2 = (ISQR(W))
F1 = (ABS(A - 10))
F2 = (SQR W)
WS = -(ABS A)
WT = -(ABS(A - 10))
WU = -ABS A
IFV = 0
IF (ABS A) = 3 THEN IFV = 1
CNT = 0
FOR I = 0 TO (ABS A)
    CNT = CNT + 1
NEXT
' A bracketed call as the start value, and as the end of a loop over a DWORD-wide call
CNS = 0
FOR I = (ABS A) TO 5
    CNS = CNS + 1
NEXT
CND = 0
FOR I = (ABS(A)) TO (ABS(A + 2))
    CND = CND + 1
NEXT
WC = 0
WHILE (ABS A) > WC
    WC = WC + 1
WEND
M2 = (ABS A) * 2
SV = 0
SELECT (ABS A)
    CASE 3
        SV = 1
ENDSELECT
END
' EXPECT WB = 7
' EXPECT W1 = 7
' EXPECT W2 = 3
' EXPECT W3 = 7
' EXPECT W4 = 8
' EXPECT W5 = 20
' EXPECT W6 = 2
' EXPECT W7 = 7
' EXPECT B1 = 7
' EXPECT B2 = 8
' EXPECT D1 = 7
' EXPECT D2 = 20
' EXPECT F1 = 7.0
' EXPECT F2 = 20.0
' EXPECT WS = 65533
' EXPECT WT = 65529
' EXPECT WU = 65533
' EXPECT IFV = 1
' EXPECT CNT = 4
' EXPECT CNS = 3
' EXPECT CND = 3
' EXPECT WC = 3
' EXPECT M2 = 6
' EXPECT SV = 1
