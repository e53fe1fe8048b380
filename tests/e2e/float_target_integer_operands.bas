' Integer operands into a FLOAT with + - * / alone: each operand converted first (a BYTE or WORD
' without a sign, a DWORD with its sign) and the expression worked in FLOAT. A DWORD beside
' another integer was summed, subtracted or multiplied in 32 bits and wrapped before the
' conversion (W * D of 40000 and 100000 gave -294967296.0, D - B of -2147483648 and 200 gave
' 2147483448.0). A - before a DWORD in such an expression is the FLOAT's sign. A whole constant
' written with a point is a FLOAT constant beside a variable: 100.0 / B of 127 is 0.787, 1 in a
' WORD (the integer quotient 0 before). LOADPARAMETER converts an integer into a FLOAT destination.
' Every value is worked out by hand below: FLOATs near 2^31 are 128 apart below it and 256 above.
DECLARE STACK_SIZE = 8
DIM B1 AS BYTE
DIM BB AS BYTE
DIM BK AS BYTE AT $5F0
DIM W1 AS WORD
DIM W2 AS WORD
DIM WQ AS WORD
DIM D1 AS DWORD
DIM D2 AS DWORD
DIM D3 AS DWORD
DIM T AS BIT
DIM AB[4] AS BYTE
DIM AW[4] AS WORD
DIM F1 AS FLOAT
DIM F2 AS FLOAT
DIM F3 AS FLOAT
DIM F4 AS FLOAT
DIM F5 AS FLOAT
DIM F6 AS FLOAT
DIM F7 AS FLOAT
DIM F8 AS FLOAT
DIM F9 AS FLOAT
DIM F10 AS FLOAT
DIM F11 AS FLOAT
DIM F12 AS FLOAT
DIM F13 AS FLOAT
DIM F14 AS FLOAT
DIM F15 AS FLOAT
DIM F16 AS FLOAT
DIM F17 AS FLOAT
DIM F18 AS FLOAT
DIM F19 AS FLOAT
DIM F20 AS FLOAT
DIM F21 AS FLOAT
DIM F22 AS FLOAT
DIM G1 AS FLOAT
DIM G2 AS FLOAT
DIM G3 AS FLOAT
DIM G4 AS FLOAT
DIM RW1 AS WORD
DIM RD2 AS DWORD
DIM RW3 AS WORD
DIM RB4 AS BYTE
DIM RW5 AS WORD
DIM RD6 AS DWORD
DIM RW7 AS WORD
DIM RD8 AS DWORD
DIM RW9 AS WORD
DIM RW10 AS WORD
DIM RW11 AS WORD
DIM RB12 AS BYTE
DIM RD13 AS DWORD
DIM C1 AS BYTE

FCOPY MACRO X \ FLOAT
LOADPARAMETER PRM_1, FLOAT, X, RETURN_VAR
ENDM

B1 = 200 : BB = 127 : BK = 250
W1 = 40000 : W2 = 1 : WQ = 1005
D1 = 100000 : D2 = -2147483648 : D3 = 2147483647
T = 1
AB[1] = 2 : AW[2] = 65535 : AW[3] = 4

' A DWORD beside another integer operand.
F1 = D3 + B1                  ' 2147483648.0 + 200: 2147483904.0 (wrapped: -2147483449)
F2 = D2 - B1                  ' -2147483848: -2147483904.0 (wrapped: 2147483448)
F3 = B1 - D2                  ' 2147483848: 2147483904.0
F4 = W1 * D1                  ' 4000000000.0 (wrapped: -294967296)
F5 = D1 * D1                  ' 10000000000.0, exact
F6 = W1 * D2 * AB[1]          ' -85899345920000 * 2, exact (wrapped: 0)
F7 = AW[2] - D2               ' 2147549183: 2147549184.0
F8 = W2 - -D3                 ' 1 + 2147483648.0: 2147483648.0 (wrapped: -2147483648)
F9 = W1 + -D2                 ' -D2 is 2147483648.0: 2147523648, 2147523584.0
F10 = (D2 - B1) / 65535       ' -2147483904.0 / 65535: -32768.5039
F11 = D2 * AW[2] - -256       ' -140735340871680, exact; the 256 is below its step
F12 = B1 + D1 * D1            ' 10000000200: 10000000000.0 (its step is 1024)
F13 = T + D3                  ' 2147483648.0 (wrapped: -2147483648)
F14 = -128 * (B1 - D2)        ' -128 * 2147483904.0: -274877939712.0
F15 = BK - D2                 ' 2147483898: 2147483904.0 (wrapped: -2147483398)
F16 = D3 * D3                 ' 2147483648.0 squared: 4611686018427387904.0
F17 = D2 / B1                 ' -10737418.24: -10737418.0
' Without a DWORD: as before, no WORD wraps round.
F18 = W1 + AW[2]              ' 105535.0
F19 = B1 - W1                 ' -39800.0
F20 = AW[2] * W1              ' 2621400000: 2621400064.0 (its step is 256)
F21 = W1 / B1                 ' 200.0
F22 = BK * T - W2             ' 249.0
' The same values through a macro's FLOAT parameter and a FLOAT on the stack.
G1 = FCOPY D2                 ' -2147483648.0 (the destination was left as it was)
G2 = FCOPY W1                 ' 40000.0
G3 = FCOPY B1                 ' 200.0
PUSH FLOAT W1 * D1
POP G4                        ' 4000000000.0
' Compared against a FLOAT constant: the FLOAT value.
C1 = 0
IF W1 * D1 > 3000000000.0 THEN C1 = C1 + 1
IF 3000000000.0 < W1 * D1 THEN C1 = C1 + 2
IF D2 - B1 < -2147483700.0 THEN C1 = C1 + 4

' A whole constant written with a point beside a variable, into integers: worked in FLOAT and
' rounded to the nearest whole number, halves away from zero.
RW1 = 100.0 / BB              ' 0.787: 1
RD2 = -100.0 / BB             ' -0.787: -1
RW3 = 1000.0 / WQ             ' 0.995: 1
RB4 = 200.0 / BB              ' 1.575: 2
RW5 = 10.0 / AW[3]            ' 2.5: 3
RD6 = BK - 300.0              ' -50
RW7 = 7.0 * T                 ' 7
RD8 = D1 / 3.0                ' 33333.33: 33333
RW9 = 2E2 / BB                ' 1.575: 2
RW10 = AB[1] * 2.0            ' 4
' An operator that only integers have takes the whole number.
RW11 = WQ // 4.0              ' 1
RB12 = WQ & 3.0               ' 1
RD13 = WQ >> 2.0              ' 251
END
' EXPECT F1 = 2147483904.0
' EXPECT F2 = -2147483904.0
' EXPECT F3 = 2147483904.0
' EXPECT F4 = 4000000000.0
' EXPECT F5 = 10000000000.0
' EXPECT F6 = -171798691840000.0
' EXPECT F7 = 2147549184.0
' EXPECT F8 = 2147483648.0
' EXPECT F9 = 2147523584.0
' EXPECT F10 = -32768.5039
' EXPECT F11 = -140735340871680.0
' EXPECT F12 = 10000000000.0
' EXPECT F13 = 2147483648.0
' EXPECT F14 = -274877939712.0
' EXPECT F15 = 2147483904.0
' EXPECT F16 = 4611686018427387904.0
' EXPECT F17 = -10737418.0
' EXPECT F18 = 105535.0
' EXPECT F19 = -39800.0
' EXPECT F20 = 2621400064.0
' EXPECT F21 = 200.0
' EXPECT F22 = 249.0
' EXPECT G1 = -2147483648.0
' EXPECT G2 = 40000.0
' EXPECT G3 = 200.0
' EXPECT G4 = 4000000000.0
' EXPECT C1 = 7
' EXPECT RW1 = 1
' EXPECT RD2 = -1
' EXPECT RW3 = 1
' EXPECT RB4 = 2
' EXPECT RW5 = 3
' EXPECT RD6 = -50
' EXPECT RW7 = 7
' EXPECT RD8 = 33333
' EXPECT RW9 = 2
' EXPECT RW10 = 4
' EXPECT RW11 = 1
' EXPECT RB12 = 1
' EXPECT RD13 = 251
