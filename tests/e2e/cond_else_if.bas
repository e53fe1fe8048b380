' ELSE IF written as two words is ELSEIF: one chain closed by one ENDIF, in a block IF and in a
' one-line IF (it used to be "Use ElseIf instead of the seperated Else If" and then a misplaced
' ENDIF). Statements after THEN on an ELSEIF line begin that part (they were left out without a
' word), and may end it there with ELSE or ENDIF. ELSE : IF is still an IF inside the ELSE part.
DIM K AS BYTE
DIM X AS BYTE
DIM R AS WORD
DIM S AS WORD
DIM T AS WORD
DIM U AS WORD
DIM V AS WORD
DIM Y AS BYTE
R = 0 : S = 0 : T = 0 : U = 0 : V = 0
FOR K = 0 TO 3
  X = K * 10
  IF X = 0 THEN
    R = R + 1
  ELSE IF X < 15 THEN
    R = R + 10
  ELSE  IF X >= 30 THEN
    R = R + 100
  ELSE
    R = R + 50
  ENDIF
  IF X = 0 THEN
    S = S + 1
  ELSEIF X < 15 THEN S = S + 10 : S = S + 5
  ELSEIF X = 20 THEN S = S + 50 : ELSE S = S + 100
  ENDIF
  IF X = 10 THEN
    T = T + 1
  ELSEIF X = 20 THEN T = T + 10 : ENDIF
  IF X = 0 THEN U = U + 1 : ELSE IF X = 10 THEN U = U + 10 : ELSE U = U + 100
  IF X < 20 THEN
    V = V + 1
  ELSE : IF X = 20 THEN V = V + 10
  ENDIF
NEXT
Y = 7
' EXPECT R = 161
' EXPECT S = 166
' EXPECT T = 11
' EXPECT U = 211
' EXPECT V = 12
' EXPECT Y = 7
END
