' Forms that used to be refused, with their values: a real constant whose whole part needs more
' than 32 bits, a shift in a comparison or a SELECT without brackets, a macro argument that starts
' with an element or a bracketed function, a bracketed function with an operator after it in PUSH,
' a built-in function as an EWRITE item, LOOKDOWNL of a constant beyond a WORD, integer-only
' operators into a FLOAT.
DECLARE STACK_SIZE = 8
DIM H AS FLOAT
DIM G AS FLOAT
DIM F AS FLOAT
DIM W2 AS WORD
DIM WX AS WORD
DIM B AS BYTE
DIM AB[4] AS BYTE
DIM AW[4] AS WORD
DIM D2 AS DWORD
DIM R1 AS WORD
DIM R2 AS WORD
DIM R3 AS WORD
DIM RE AS DWORD
DIM C1 AS BYTE
DIM C2 AS BYTE
DIM C3 AS BYTE
DIM C4 AS BYTE
DIM C5 AS BYTE
DIM L1 AS BYTE
DIM L2 AS BYTE
DIM F1 AS FLOAT
DIM F2 AS FLOAT
DIM F3 AS FLOAT
DIM F4 AS FLOAT
WCOPY MACRO X \ WORD
LOADPARAMETER PRM_1, WORD, X, RETURN_VAR
ENDM
H = 5000000000.0
G = 1267650600228229401496703205376.0
F = 5000000000.0
IF F > 4294967296.0 THEN C1 = 1
W2 = 4
IF W2 << 1 = 8 THEN C2 = 1
IF 8 = W2 << 1 THEN C3 = 1
IF W2 >> 1 + 1 = 1 THEN C4 = 1        ' W2 >> (1 + 1)
AB[1] = 32
SELECT AB[1] >> 4
  CASE 2 : C5 = 1
  CASE ELSE : C5 = 2
ENDSELECT
AW[2] = 10
WX = 5
R1 = WCOPY AW[2] - 1
R2 = WCOPY ABS(WX) + 1
PUSH WORD ABS(WX) << 11
POP R3
D2 = -70000
EWRITE 0, [ABS(D2)]
RE = EREAD 0
L1 = 9 : L2 = 9
LOOKDOWNL 70000, [1, 2], L1
LOOKDOWNL 70000, > [1, 2], L2
B = 7
F1 = B & 3
F2 = (WX + 5) | 16
F3 = 32767 ^ ABS(B)
F4 = WX | -5
END
' EXPECT H = 5.0e9
' EXPECT G = 1.2676506e30 ~ 1e24
' EXPECT C1 = 1
' EXPECT C2 = 1
' EXPECT C3 = 1
' EXPECT C4 = 1
' EXPECT C5 = 1
' EXPECT R1 = 9
' EXPECT R2 = 6
' EXPECT R3 = 10240
' EXPECT RE = 70000
' EXPECT L1 = 9
' EXPECT L2 = 0
' EXPECT F1 = 3.0
' EXPECT F2 = 26.0
' EXPECT F3 = 32760.0
' EXPECT F4 = -1.0
