' String items from the data EEPROM (ESTR), from code memory (CSTR and a bare label), from a
' macro's result and from a FLOAT taken as a RAM address. Copies into a STRING * 5 stop at its end:
' the guard byte declared just past it keeps its value. ESTR addresses that need FSR0 on their
' own (an array element, an expression) still write where the items before them ended.
DIM S AS STRING * 5 AT $300
DIM GUARD AS BYTE AT $306
DIM T AS STRING * 20 AT $200
DIM A1 AS STRING * 20
DIM A2 AS STRING * 20
DIM A3 AS STRING * 20
DIM A4 AS STRING * 20
DIM A5 AS STRING * 20
DIM A6 AS STRING * 20
DIM A7 AS STRING * 20
DIM A8 AS STRING * 20
DIM S1 AS STRING * 5
DIM S2 AS STRING * 5
DIM S3 AS STRING * 5
DIM S4 AS STRING * 5
DIM G1 AS BYTE
DIM G2 AS BYTE
DIM G3 AS BYTE
DIM G4 AS BYTE
DIM EA AS BYTE
DIM I AS BYTE
DIM ARR[4] AS BYTE
DIM F AS FLOAT
EE1 EDATA "Hello", 0
EE2 EDATA "EEPROM text", 0

GETSTR MACRO P \ WORD
LOADPARAMETER PRM_1, WORD, P, RETURN_VAR
ENDM

GOTO MAIN
MSG: CDATA "Hi there", 0
MAIN:
GUARD = $A5
T = "Macro text"
A1 = ESTR EE1
A2 = "x" + ESTR EE1 + "!"
EA = EE1 + 1
A3 = ESTR EA
I = 2
ARR[2] = EE1 + 2
A4 = "<" + ESTR ARR[I] + ">" + ESTR EA
S = ESTR EE2
S1 = S
G1 = GUARD
A5 = CSTR MSG
A6 = MSG + "."
S = "ab" + MSG
S2 = S
G2 = GUARD
A7 = "[" + GETSTR $200 + "]"
S = GETSTR $200
S3 = S
G3 = GUARD
F = 512
A8 = F
S = F
S4 = S
G4 = GUARD
END
' EXPECT A1 = "Hello"
' EXPECT A2 = "xHello!"
' EXPECT A3 = "ello"
' EXPECT A4 = "<llo>ello"
' EXPECT S1 = "EEPRO"
' EXPECT A5 = "Hi there"
' EXPECT A6 = "Hi there."
' EXPECT S2 = "abHi "
' EXPECT A7 = "[Macro text]"
' EXPECT S3 = "Macro"
' EXPECT A8 = "Macro text"
' EXPECT S4 = "Macro"
' EXPECT G1 = $A5
' EXPECT G2 = $A5
' EXPECT G3 = $A5
' EXPECT G4 = $A5
