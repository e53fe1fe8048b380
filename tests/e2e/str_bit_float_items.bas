' STR's items of every type: a BIT (a variable or a byte's bit) gives 0 or 1, a FLOAT its
' integer value's low byte, a FLOAT constant its whole part (with its warning). They used to be
' refused as unsupported.
DIM BUF[6] AS BYTE
DIM T1 AS BIT
DIM T2 AS BIT
DIM F AS FLOAT
DIM E0 AS BYTE
DIM E1 AS BYTE
DIM E2 AS BYTE
DIM E3 AS BYTE
DIM E4 AS BYTE
DIM E5 AS BYTE
DIM FL AS BYTE
STR BUF = 9, 9, 9, 9, 9, 9
T1 = 1
T2 = 0
F = 300
FL = 2
STR BUF = T1, T2, F, 2.9, FL.1, 7
E0 = BUF[0]
E1 = BUF[1]
E2 = BUF[2]
E3 = BUF[3]
E4 = BUF[4]
E5 = BUF[5]
END
' EXPECT E0 = 1
' EXPECT E1 = 0
' EXPECT E2 = 44
' EXPECT E3 = 2
' EXPECT E4 = 1
' EXPECT E5 = 7
