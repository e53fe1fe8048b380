' Signs and widths where each form stands: a lone "-" or "~" into a wider target (assignment, an
' element, a FOR start), a comparison with a negated variable (IF, WHILE, CASE), two constants
' compared in 32 bits,
' "/" and "//" by a negative constant into a DWORD, constant parts folded with their signs, a
' whole floating constant beside a variable, MAX and MIN without a sign, FLOAT 0.5 to 1 into an
' integer, DWORD to FLOAT, POW of two constants, and ABS in the expression's width (a DWORD or
' wide constant makes it 32 bits, a FLOAT a FLOAT).
DIM B AS BYTE
DIM B2 AS BYTE
DIM W AS WORD
DIM W1 AS WORD
DIM WH AS WORD
DIM V AS WORD
DIM V2 AS WORD
DIM C AS WORD
DIM D AS DWORD
DIM D2 AS DWORD
DIM E AS DWORD
DIM G AS DWORD
DIM Q AS DWORD
DIM R AS DWORD
DIM F AS FLOAT
DIM F1 AS FLOAT
DIM F2 AS FLOAT
DIM WA[3] AS WORD
DIM S1 AS BYTE
DIM S2 AS BYTE
DIM S3 AS BYTE
DIM S4 AS BYTE
DIM S5 AS BYTE
DIM S6 AS BYTE
DIM S7 AS BYTE
DIM S8 AS BYTE
DIM K AS BYTE
DIM FB AS BYTE
DIM FD AS DWORD
DIM FN AS DWORD
DIM FC AS BYTE
DIM FT AS BYTE
DIM Q1 AS DWORD
DIM Q2 AS DWORD
DIM Q3 AS DWORD
DIM Q4 AS DWORD
DIM Q5 AS WORD
DIM M1 AS DWORD
DIM M2 AS DWORD
DIM M3 AS WORD
DIM P1 AS DWORD
DIM P2 AS DWORD
DIM P3 AS FLOAT
DIM R2 AS WORD
DIM R3 AS DWORD
DIM A1 AS WORD
DIM A2 AS DWORD
DIM A3 AS WORD
DIM A4 AS BYTE
DIM A5 AS DWORD
DIM LW AS DWORD
DIM X AS FLOAT
DIM S9 AS BYTE
B = 245 : W = 40000
' A lone sign negates in the target's width: -245 is 65291 in a WORD, -245 in a DWORD.
V = -B
D = -B
E = -W
C = ~B
G = ~W
WA[1] = -B
FOR V2 = -B TO 65535 STEP 1000
  IF V2 > 65000 THEN BREAK
NEXT
' The guide's own example still holds: B = 5 gives 65531.
B2 = 5 : W1 = -B2
' A negated variable in a comparison is worked in 16 bits at least.
B = 5 : W = 65531 : S1 = 0 : S2 = 0 : S3 = 0
IF W = -B THEN S1 = 1
SELECT W
  CASE -B
    S2 = 1
ENDSELECT
K = 0
WHILE W = -B
  INC K : W = 0
WEND
' Two constants compare as their 32 bits.
S4 = 0 : S5 = 0 : S6 = 1
IF 5 + 2147483649 = -2147483642 THEN S4 = 1
IF 2147483647 - -300 <= -2147483349 THEN S5 = 1
IF 4294967295 > 5 THEN S6 = 0
' "/" and "//" by a negative constant into a DWORD divide with the sign.
B = 200 : W = 1005
Q1 = B / -5
Q2 = W // -1000
Q3 = -1000 / B
Q4 = W / -5
Q5 = B / -5
' Constant parts are folded with their signs.
W1 = 0
R = (100000 / -5) + W1
W1 = 1000
M1 = (-32767 / 128) + W1
M2 = (-32768 >> 10) - W1
B2 = 1
M3 = B2 * (-152 >> 8)
' A whole floating constant beside a variable is a FLOAT constant: 10.0 / 4 is 2.5, rounded to 3.
WH = 5 : D2 = 4
R2 = 1000.0 / WH
R3 = 10.0 / D2
' MAX and MIN compare without a sign, folded or not.
B = 3
P1 = B MAX -5
P2 = 3 MAX -5
S7 = 3 MIN -5
S8 = B MIN -5
' FLOAT from 0.5 to 1 rounds to 1 (rounding is on by default).
F = 0.75 : FB = F : FD = F
F = -0.75 : FN = F
F = 0.5001 : FC = F
F = 0.49 : FT = F
' A DWORD into a FLOAT keeps every bit a FLOAT holds.
D2 = 17850000 : F1 = D2
D2 = 16777218 : F2 = D2
' POW of two constants is exact.
G = POW(2, 20)
P3 = POW(10, 6)
' ABS in the expression's width.
D2 = -70000 : F = 0.1 : X = -2.25
A1 = ABS(-70000) / 7
A2 = 70000 / ABS(D2)
FOR LW = 70000 / ABS(D2) TO 3
NEXT
A3 = 2.5 / ABS(F)
A4 = ABS(X) * 4
A5 = ABS(32767 * -32767) / 63
' A byte beside a byte constant keeps the byte's width.
B = 5 : S9 = 0
IF -B = 251 THEN S9 = 1
END
' EXPECT A1 = 10000
' EXPECT A2 = 1
' EXPECT LW = 4
' EXPECT A3 = 25
' EXPECT A4 = 9
' EXPECT A5 = 17042480
' EXPECT S9 = 1
' EXPECT V = 65291
' EXPECT D = -245
' EXPECT E = -40000
' EXPECT C = 65290
' EXPECT G = 1048576
' EXPECT WA[1] = 65291
' EXPECT V2 = 65291
' EXPECT W1 = 1000
' EXPECT S1 = 1
' EXPECT S2 = 1
' EXPECT K = 1
' EXPECT S4 = 1
' EXPECT S5 = 1
' EXPECT S6 = 1
' EXPECT Q1 = -40
' EXPECT Q2 = 5
' EXPECT Q3 = -5
' EXPECT Q4 = -201
' EXPECT Q5 = 0
' EXPECT R = -20000
' EXPECT M1 = 745
' EXPECT M2 = 4193272
' EXPECT M3 = 65535
' EXPECT R2 = 200
' EXPECT R3 = 3
' EXPECT P1 = -5
' EXPECT P2 = -5
' EXPECT S7 = 3
' EXPECT S8 = 3
' EXPECT FB = 1
' EXPECT FD = 1
' EXPECT FN = -1
' EXPECT FC = 1
' EXPECT FT = 0
' EXPECT F1 = 17850000.0 ~ 0
' EXPECT F2 = 16777218.0 ~ 0
' EXPECT P3 = 1000000.0 ~ 0
