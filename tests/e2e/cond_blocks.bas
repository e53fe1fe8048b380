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
DIM U1 AS BYTE
DIM U2 AS BYTE
DIM U3 AS BYTE
DIM U4 AS BYTE
DIM U5 AS BYTE
DIM U6 AS BYTE
DIM U7 AS BYTE
DIM LU AS BYTE
DIM KU AS BYTE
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
' Statements after the condition on an UNTIL line follow the loop, in the blocks around it (they
' were left out): a closing word among them closes the enclosing block, BREAK leaves it.
U1 = 0 : U3 = 0 : U4 = 0
REPEAT
  U1 = U1 + 1
UNTIL U1 = 3 : U2 = U1 + 10 : U3 = 7
REPEAT : U4 = U4 + 2 : UNTIL U4 >= 6 : U3 = U3 + U4
KU = 0 : LU = 0 : U5 = 0
WHILE KU < 3
  REPEAT
    LU = LU + 1
  UNTIL LU >= 2 : KU = KU + 1 : U5 = U5 + LU
WEND
KU = 0
WHILE KU < 4
  REPEAT : LU = LU + 1 : UNTIL LU > 0 : KU = KU + 1 : WEND
U6 = KU
KU = 0
WHILE KU < 10
  KU = KU + 1
  REPEAT
    LU = LU + 1
  UNTIL LU > 0 : IF KU = 2 THEN BREAK
WEND
U7 = KU
' EXPECT U1 = 3
' EXPECT U2 = 13
' EXPECT U3 = 13
' EXPECT U4 = 6
' EXPECT U5 = 9
' EXPECT U6 = 4
' EXPECT U7 = 2
' EXPECT LU = 10
' EXPECT L = 7
' EXPECT R1 = 1
' EXPECT R2 = 2
' EXPECT R3 = 2
' EXPECT K = 700
' EXPECT M = 24
' EXPECT T = 108
' EXPECT R4 = 1
