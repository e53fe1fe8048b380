' IF, WHILE and REPEAT with AND, OR, NOT and comparisons against 0 of unsigned variables.
DIM X AS BYTE
DIM Y AS BYTE
DIM B AS BYTE
DIM R1 AS BYTE
DIM R2 AS BYTE
DIM R3 AS BYTE
DIM R4 AS BYTE
DIM K AS WORD
DIM L AS BYTE
DIM M AS BYTE
DIM T AS WORD
' RAM is not cleared at start: every counter starts from a known value
R1 = 0
R2 = 0
R3 = 0
R4 = 0
K = 0
L = 0
M = 0
T = 0
X = 5
Y = 5
B = 0
IF X <> Y OR B = 0 THEN R1 = 1
IF X = Y AND NOT B = 0 THEN
  R2 = 1
ELSEIF X > 4 THEN
  R2 = 2
ELSE
  R2 = 3
ENDIF
B = 200
IF B > 0 THEN R3 = R3 + 1
IF B > 0 AND X = 5 THEN R3 = R3 + 1
IF B < 0 THEN R3 = 100
WHILE K < 1000 AND L <> 7
  K = K + 100
  L = L + 1
WEND
REPEAT
  M = M + 3
  T = T + M
UNTIL M >= 30 OR T > 100
IF X >= 0 THEN R4 = 1
' EXPECT R1 = 1
' EXPECT R2 = 2
' EXPECT R3 = 2
' EXPECT K = 700
' EXPECT L = 7
' EXPECT M = 24
' EXPECT T = 108
' EXPECT R4 = 1
