' At optimiser levels 2 and 3 a bit jump over one instruction becomes a skip; it never becomes a
' skip over a bank select. A SELECT whose last CASE is a range with nothing under it, on a WORD
' outside bank 0, had its branch over a Movlb 0 turned into a Btfss over it (the runner's own
' check failed). The neighbouring forms: the last CASE a range, a value, a relation, empty, on a
' banked WORD, a banked BYTE, a WORD in bank 0 and a banked DWORD; IF with an empty body on each.
' Values are worked out beside each line; a guard byte stands before and after every variable.
DIM G0 AS BYTE
DIM W0 AS WORD
DIM G1 AS BYTE
DIM R AS BYTE
DIM G2 AS BYTE
DIM PAD1[250] AS BYTE
DIM PAD2[250] AS BYTE
DIM G3 AS BYTE
DIM WV AS WORD
DIM G4 AS BYTE
DIM BV AS BYTE
DIM G5 AS BYTE
DIM DV AS DWORD
DIM G6 AS BYTE
DIM N AS BYTE
DIM G7 AS BYTE
G0 = 10 : G1 = 11 : G2 = 12 : G3 = 13 : G4 = 14 : G5 = 15 : G6 = 16 : G7 = 17
W0 = 300 : WV = 300 : BV = 30 : DV = 70000
R = 0 : N = 0
SELECT WV
  CASE 1 TO 5
    R = R + 1
  CASE 200 TO 400
ENDSELECT
N = N + 1                     ' 1
SELECT WV
  CASE 1 TO 5
    R = R + 1
  CASE 100 TO 200
ENDSELECT
N = N + 1                     ' 2
SELECT WV
  CASE 1
    R = R + 1
  CASE 300
ENDSELECT
N = N + 1                     ' 3
SELECT WV
  CASE 1
    R = R + 1
  CASE > 299
ENDSELECT
N = N + 1                     ' 4
SELECT BV
  CASE 1 TO 5
    R = R + 1
  CASE 20 TO 40
ENDSELECT
N = N + 1                     ' 5
SELECT W0
  CASE 1 TO 5
    R = R + 1
  CASE 200 TO 400
ENDSELECT
N = N + 1                     ' 6
SELECT DV
  CASE 1 TO 5
    R = R + 1
  CASE 60000 TO 80000
ENDSELECT
N = N + 1                     ' 7
IF WV >= 200 THEN
ENDIF
N = N + 1                     ' 8
IF WV < 200 THEN
ENDIF
N = N + 1                     ' 9
IF BV > 5 THEN
ENDIF
N = N + 1                     ' 10
IF DV <= 80000 THEN
ENDIF
N = N + 1                     ' 11
SELECT WV
  CASE 1 TO 5
    R = R + 1
  CASE 200 TO 400
    R = R + 10
ENDSELECT
' R: only the last SELECT adds (10)
' EXPECT R = 10
' EXPECT N = 11
' EXPECT W0 = 300
' EXPECT WV = 300
' EXPECT BV = 30
' EXPECT DV = 70000
' EXPECT G0 = 10
' EXPECT G1 = 11
' EXPECT G2 = 12
' EXPECT G3 = 13
' EXPECT G4 = 14
' EXPECT G5 = 15
' EXPECT G6 = 16
' EXPECT G7 = 17
