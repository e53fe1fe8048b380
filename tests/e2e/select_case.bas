' SELECT CASE: values, lists, TO ranges, relations, CASE ELSE, TCASE, nesting, and selectors of
' every integer width. Each result collects one digit per run of the SELECT.
DIM B AS BYTE
DIM I AS BYTE
DIM W AS WORD
DIM D AS DWORD
DIM R AS BYTE
DIM T1 AS WORD
DIM T2 AS WORD
DIM T3 AS WORD
DIM T4 AS WORD
DIM T5 AS WORD
DIM T6 AS WORD
DIM T7 AS WORD
DIM T8 AS WORD
DIM T9 AS WORD
DIM V[5] AS BYTE
DIM LA AS WORD
DIM T10 AS WORD

V[0] = 1 : V[1] = 3 : V[2] = 7 : V[3] = 11 : V[4] = 0
FOR I = 0 TO 4
  B = V[I]
  SELECT B
  CASE 1
    R = 1
  CASE 2, 3
    R = 2
  CASE 5 TO 10
    R = 3
  CASE ELSE
    R = 4
  ENDSELECT
  T1 = T1 * 10 + R
NEXT

' A list that ends in a range: 1 and 7 run the body, 4 does not.
V[0] = 1 : V[1] = 7 : V[2] = 4
FOR I = 0 TO 2
  B = V[I]
  R = 0
  SELECT CASE B
    CASE 1, 5 TO 10 : R = 5
  END SELECT
  T2 = T2 * 10 + R
NEXT

' Relations: CASE < 5, > 10 runs for 3 and 12, not for 7; => and <> too.
V[0] = 3 : V[1] = 12 : V[2] = 7
FOR I = 0 TO 2
  B = V[I]
  SELECT B
    CASE < 5, > 10
      R = 1
    CASE => 7
      R = 2
    CASE ELSE
      R = 3
  ENDSELECT
  T3 = T3 * 10 + R
NEXT

' TCASE: the body of CASE 1 runs on into the tests of the next case.
B = 1
R = 0
SELECT B
  CASE 1
    R = R + 1
  TCASE 1
    R = R + 10
  CASE ELSE
    R = R + 100
ENDSELECT
T4 = R

' Nested SELECT blocks.
B = 2
W = 300
SELECT B
  CASE 2
    SELECT W
      CASE 299
        R = 1
      CASE 300
        R = 2
    ENDSELECT
  CASE ELSE
    R = 9
ENDSELECT
T5 = R

' A signed DWORD selector: -1 matches CASE -1, 1 does not.
D = -1
R = 0
SELECT D
  CASE -1
    R = 1
  CASE 1
    R = 2
ENDSELECT
T6 = R
D = 1
SELECT D
  CASE -1
    R = 3
  CASE 1
    R = 4
ENDSELECT
T6 = T6 * 10 + R

' A WORD selector with ranges above one byte, and an expression as the selector.
W = 1000
SELECT W
  CASE 0 TO 255
    R = 1
  CASE 256 TO 999
    R = 2
  CASE >= 1000
    R = 3
ENDSELECT
T7 = R
B = 6
SELECT B * 2
  CASE 12
    R = 7
  CASE ELSE
    R = 8
ENDSELECT
T8 = R

' Only CASE ELSE, and no case matching at all.
R = 0
SELECT B
  CASE ELSE
    R = 5
ENDSELECT
SELECT B
  CASE 1
    R = 6
ENDSELECT
T9 = R

' A label as a CASE value and as the selector: its address, a WORD (it was "Unknown or
' Unsupported Comparison").
LA = HERE
T10 = 0
FOR I = 0 TO 2
  W = LA + I - 1
  SELECT W
    CASE THERE : R = 1
    CASE HERE : R = 2
    CASE ELSE : R = 3
  ENDSELECT
  T10 = T10 * 10 + R
NEXT
SELECT HERE
  CASE LA : T10 = T10 * 10 + 4
ENDSELECT
END
HERE:
  R = 0
THERE:
  R = 1
' EXPECT T1 = 12344
' EXPECT T2 = 550
' EXPECT T3 = 112
' EXPECT T4 = 11
' EXPECT T5 = 2
' EXPECT T6 = 14
' EXPECT T7 = 3
' EXPECT T8 = 7
' EXPECT T9 = 5
' EXPECT T10 = 3234
