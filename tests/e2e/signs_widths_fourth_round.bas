' Signs and widths, the fourth round: a sign before a bracketed MAX or MIN beside a DWORD works in
' 32 bits; ABS of a wide negative constant over a variable; 0 over a variable that holds 0; a
' constant part of a long expression worked out whole; a FLOAT function as an output item and as a
' macro's FLOAT argument; VARPTR WREG; EREAD and CREAD as items read one byte; DCD of a variable;
' POW of whole numbers beyond 24 bits.
DECLARE STACK_SIZE = 8
DIM W1 AS WORD
DIM D1 AS DWORD
DIM HB AS WORD
DIM W2 AS WORD
DIM B2 AS BYTE
DIM W0 AS WORD
DIM B0 AS BYTE
DIM B AS BYTE
DIM FA AS FLOAT
DIM RC AS DWORD
DIM N AS BYTE
DIM M1 AS DWORD
DIM M2 AS DWORD
DIM M3 AS DWORD
DIM M4 AS BYTE
DIM M5 AS STRING * 12
DIM M6 AS BYTE
DIM M7 AS DWORD
DIM M8 AS DWORD
DIM A1 AS DWORD
DIM A2 AS DWORD
DIM A3 AS DWORD
DIM A4 AS DWORD
DIM A5 AS WORD
DIM Z1 AS WORD
DIM Z2 AS BYTE
DIM Z3 AS WORD
DIM P1 AS WORD
DIM P2 AS WORD
DIM P3 AS WORD
DIM P4 AS WORD
DIM P5 AS WORD
DIM P6 AS BYTE
DIM S1 AS STRING * 12
DIM S2 AS STRING * 12
DIM S3 AS STRING * 12
DIM S4 AS STRING * 12
DIM G1 AS FLOAT
DIM G2 AS FLOAT
DIM X1 AS WORD
DIM X2 AS WORD
DIM E1 AS STRING * 12
DIM E2 AS STRING * 12
DIM E3 AS STRING * 12
DIM C1 AS WORD
DIM C2 AS WORD
DIM C3 AS WORD
DIM K20 AS WORD
DIM PW1 AS FLOAT
DIM PW2 AS FLOAT
DCOPY MACRO X \ DWORD
LOADPARAMETER PRM_1, DWORD, X, RETURN_VAR
ENDM
FCP MACRO X \ FLOAT
LOADPARAMETER PRM_1, FLOAT, X, RETURN_VAR
ENDM
W1 = 100 : D1 = 0 : HB = 100 : W2 = 4464 : B2 = 200 : W0 = 0 : B0 = 0 : FA = 2.0
' A sign before a bracketed MAX or MIN beside a DWORD: 32 bits, in every place.
M1 = D1 + -(W1 MIN 200)
M2 = D1 + ~(W1 MAX 7)
M3 = 3 * -(HB MAX 256)
M4 = 0
IF D1 + -(W1 MIN 200) = -100 THEN M4 = 1
M5 = STR$(SDEC D1 + -(W1 MIN 200))
N = 0
FOR RC = D1 + -(W1 MIN 200) TO -99
  INC N
NEXT
M6 = N
M7 = DCOPY D1 + -(W1 MIN 200)
M8 = D1 - -(W1 MIN 200)
' ABS of a wide negative constant over a variable.
A1 = ABS(-70000 / W2)
A2 = ABS(-70000 // W2)
A3 = ABS(-70000 / B2)
A4 = ABS(-2147483647 / W2)
A5 = ABS(-70000 / W2)
' 0 over a variable that holds 0 is the width's largest value, as 5 over it is.
Z1 = 0 / W0
Z2 = 0 / B0
Z3 = 5 / W0
' A constant part of an expression of four operands or more is worked out whole.
P1 = HB - (65535 << 2 >> 15)
P2 = HB + (65535 * 4 / 32768)
P3 = HB + 65535 * 4 / 32768
P4 = 65535 * 4 / 32768 + HB
P5 = HB - (65535 << 2 >> 15) + W1
B = 3
P6 = B + (65535 * 4 / 32768) - 1
' FLOAT functions as output items and as a macro's FLOAT argument.
S1 = STR$(DEC SQR(FA))
S2 = STR$(DEC2 SIN(FA))
S3 = STR$(DEC1 POW(FA, 3))
S4 = STR$(DEC SQR(FA) + 1.0)
G1 = FCP SQR(FA)
G2 = FCP ABS(-FA)
' VARPTR WREG is WREG's address.
X1 = VARPTR WREG
WREG = 7
X2 = VARPTR WREG
' EREAD and CREAD as items read one byte.
EWRITE 1, [20, 30]
E1 = STR$(DEC EREAD 1)
E2 = STR$(DEC CREAD TBL + 1)
E3 = STR$(HEX2 EREAD 2)
' DCD of a variable sets bit (n AND 15).
B = 3 : C1 = DCD B
B = 20 : C2 = DCD B
B = 15 : C3 = DCD B
' POW of a whole base and exponent beyond a FLOAT's 24 bits: within the guide's bound of the
' nearest FLOAT (3^16 the nearest, 3^20 one step below it).
K20 = 16 : PW1 = POW(3, K20)
K20 = 20 : PW2 = POW(3, K20)
END
TBL: CDATA 5, 6, 7
' EXPECT M1 = -100
' EXPECT M2 = -101
' EXPECT M3 = -768
' EXPECT M4 = 1
' EXPECT M5 = "-100"
' EXPECT M6 = 2
' EXPECT M7 = -100
' EXPECT M8 = 100
' EXPECT A1 = 15
' EXPECT A2 = 3040
' EXPECT A3 = 350
' EXPECT A4 = 481067
' EXPECT A5 = 15
' EXPECT Z1 = 65535
' EXPECT Z2 = 255
' EXPECT Z3 = 65535
' EXPECT P1 = 93
' EXPECT P2 = 107
' EXPECT P3 = 107
' EXPECT P4 = 107
' EXPECT P5 = 193
' EXPECT P6 = 9
' EXPECT S1 = "1.414"
' EXPECT S2 = "0.90"
' EXPECT S3 = "8.0"
' EXPECT S4 = "2.414"
' EXPECT G1 = 1.41421 ~ 0.0001
' EXPECT G2 = 2.0 ~ 0
' EXPECT X1 = 4072
' EXPECT X2 = 4072
' EXPECT E1 = "20"
' EXPECT E2 = "6"
' EXPECT E3 = "1E"
' EXPECT C1 = 8
' EXPECT C2 = 16
' EXPECT C3 = 32768
' EXPECT PW1 = 43046720.0 ~ 0
' EXPECT PW2 = 3486784256.0 ~ 0
