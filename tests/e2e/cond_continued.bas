' A condition goes on over a line continuation "_" between its comparisons and around a relation:
' the condition scanner takes the joined line up at its start (it used to read on from the old
' position on the new line: "Variable ' AND ' not found"). Brackets cannot group comparisons;
' AND is worked out before OR and XOR, which go from left to right.
DIM I AS BYTE
DIM R AS BYTE
DIM N AS BYTE
DIM M AS BYTE
DIM K AS BYTE
DIM A AS BYTE
DIM J AS BYTE
DIM IW AS BYTE
DIM P1 AS BYTE
DIM P2 AS BYTE
DIM P3 AS BYTE
DIM P4 AS BYTE
I = 0 : R = 0 : N = 0 : M = 0 : K = 0
WHILE I < 3 _
  AND R = 0
  INC I
WEND
IW = I
' EXPECT IW = 3
IF I = 3 _
   AND R = 0 THEN N = 1
' EXPECT N = 1
IF I = _
  3 THEN
  M = 1
ENDIF
' EXPECT M = 1
REPEAT : I = I + 1 : UNTIL I > 5 OR _
  R = 1
' EXPECT I = 6
SELECT I
  CASE 6
    IF R = 1 OR _
       I = 6 _
       THEN K = 1
ENDSELECT
' EXPECT K = 1
' AND first, then OR and XOR from left to right.
A = 1 : R = 0 : J = 0 : P1 = 0 : P2 = 0 : P3 = 0 : P4 = 0
IF A = 1 OR R = 1 AND J = 1 THEN P1 = 1
IF R = 1 AND J = 1 OR A = 1 THEN P2 = 1
IF A = 1 OR A = 1 XOR A = 1 THEN P3 = 1
IF NOT A = 1 OR J = 0 THEN P4 = 1
' EXPECT P1 = 1
' EXPECT P2 = 1
' EXPECT P3 = 0
' EXPECT P4 = 1
END
