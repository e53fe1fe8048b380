' Equality tests of strings in conditions: STRING variables filled byte by byte, compared with
' quoted constants (one longer than a table line of twenty values), with each other, in loops and
' in conditions that join several comparisons, and strings in code memory at a label.
DIM S AS STRING * 30
DIM T AS STRING * 30
DIM I AS BYTE
DIM C AS BYTE
DIM R AS WORD
DIM K AS BYTE
DIM Q AS WORD
R = 0
FOR I = 0 TO 20
  S[I] = 65 + I
NEXT I
S[21] = 0
IF S = "ABCDEFGHIJKLMNOPQRSTU" THEN R = R + 1
IF S = "ABCDEFGHIJKLMNOPQRST" THEN R = R + 2
IF "ABCDEFGHIJKLMNOPQRSTUV" <> S THEN R = R + 4
' Grow T one letter at a time until it reads "AAA".
C = 0
T[0] = 0
WHILE T <> "AAA"
  T[C] = 65
  C = C + 1
  T[C] = 0
WEND
' Copy S into T byte by byte until the two strings agree.
I = 0
REPEAT
  T[I] = S[I]
  I = I + 1
  T[I] = 0
UNTIL T = S
IF T = S AND S = "ABCDEFGHIJKLMNOPQRSTU" THEN R = R + 8
T[3] = 0
IF S = T THEN
  K = 1
ELSEIF T = "ABC" THEN
  K = 2
ELSE
  K = 3
ENDIF
IF T = "ABC" OR S = "X" THEN R = R + 16
IF T <> "ABC" OR S = T THEN R = R + 32
' A one-character constant stands for a whole string too.
T[0] = 65 : T[1] = 0
IF T = "A" THEN R = R + 64
IF S = "A" THEN R = R + 128
IF "A" <> S THEN R = R + 256
T[0] = 0
IF T = "" THEN R = R + 512
' A string in code memory at a label, against a variable and against constants.
S[0] = 65 : S[1] = 66 : S[2] = 0
Q = 0
GOTO pastText
textAB:
ASM
  db 65,66,0
ENDASM
pastText:
IF S = textAB THEN Q = Q + 1
IF textAB <> S THEN Q = Q + 2
IF textAB = "AB" THEN Q = Q + 4
IF "AB" = textAB THEN Q = Q + 8
IF textAB = "ABC" THEN Q = Q + 16
IF "AC" <> textAB THEN Q = Q + 32
IF textAB = "AB" AND textAB <> "AX" THEN Q = Q + 64
IF textAB = "AX" OR "AB" <> textAB THEN Q = Q + 128
IF S = textAB AND textAB = S THEN Q = Q + 256
S[1] = 0
IF S = textAB OR textAB = S THEN Q = Q + 512
IF S <> textAB AND textAB <> S THEN Q = Q + 1024
END
' EXPECT Q = 1389
' EXPECT R = 861
' EXPECT C = 3
' EXPECT I = 21
' EXPECT K = 2
