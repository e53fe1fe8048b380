' A user macro used where the statement around it still holds a temporary: a SELECT's selector
' (WREG or an expression), a FOR whose end is computed, a value the macro's own computed parameter
' carries, a body that uses another macro inside a SELECT of its own. Each body computes into
' temporaries of its own (an array element set from an expression, a division, a string join), and
' the value held around the use must come through it: the body's temporaries used to be the same
' "KVP#VAR0" the selector was kept in, so a TCASE after the macro tested what the body left there.
DIM GUARDA AS BYTE
DIM B AS BYTE
DIM C AS BYTE
DIM I AS BYTE
DIM N AS BYTE
DIM ST AS BYTE
DIM Q AS WORD
DIM W AS WORD
DIM W2 AS WORD
DIM R1 AS BYTE
DIM R2 AS BYTE
DIM R3 AS BYTE
DIM R4 AS BYTE
DIM R5 AS BYTE
DIM R6 AS BYTE
DIM R7 AS WORD
DIM R8 AS BYTE
DIM R9 AS BYTE
DIM R10 AS BYTE
DIM R11 AS BYTE
DIM AR[3] AS WORD
DIM SA AS STRING * 8
DIM SB AS STRING * 8
DIM SS AS STRING * 16
DIM GUARDB AS BYTE

' A body with an array element set from an expression (a temporary for the element's value).
MAC0 MACRO
  AR[1] = C - B + W
ENDM

' A body holding temporaries of its own: a division and a string join.
MACS MACRO
  Q = AR[1] / B + AR[2] / C
  SS = SA + SB + SA
ENDM

' A body that holds a temporary (its SELECT's selector) across a use of another macro.
MACN MACRO
  SELECT CASE B + C
    CASE 71
      MAC0
      MACS
    TCASE 70
      R5 = R5 + 10
    TCASE 71
      R5 = R5 + 1
  ENDSELECT
ENDM

' A computed parameter is held in a temporary until the body reads it; the body computes first.
MACP MACRO P
  AR[2] = C - B + W
  LOADPARAMETER PRM_1, WORD, P, W2
ENDM

' A value macro: its result goes into a temporary the statement holds, and the body computes first.
MV MACRO \ BYTE
  AR[1] = C - B + W
@ movlw 71
@ movff WREG, RETURN_VAR
ENDM

GUARDA = 170 : GUARDB = 85
B = 5 : C = 66 : W = 0 : ST = 3
SA = "AB" : SB = "CD"

' SELECT on WREG: the selector's copy is held through the body.
WREG = 5 : SELECT CASE WREG
  CASE < 113
    MAC0
  TCASE 61
    R1 = 1
  TCASE 5
    R1 = R1 + 2
ENDSELECT

' SELECT on an expression; a CASE after the use tests the selector again.
SELECT CASE W + C - 60
  CASE 6
    MAC0
    MACS
  TCASE 61
    R2 = 1
  TCASE 6
    R2 = R2 + 3
  CASE 7
    R2 = 100
ENDSELECT

' FOR whose end is an expression computed before the loop; the macro runs in its body.
N = 0
FOR I = 1 TO C - 62 + B
  MAC0
  N = N + 1
NEXT
R3 = N

' FOR with a step in a variable.
N = 0
FOR I = 0 TO 20 STEP ST
  MACS
  N = N + 1
NEXT
R4 = N

' A macro used in a body of another macro, inside that body's SELECT.
R5 = 0
MACN

' A body used inside a SELECT whose body holds temporaries of its own (string join, division).
WREG = 9 : SELECT CASE WREG
  CASE 9
    MACS
  TCASE 9
    R6 = 6
ENDSELECT

' A parameter computed into a temporary (ABS of a word) is read after the body's own expression.
W = 1000
MACP ABS W
R7 = W2
W = 0

' An IF whose condition holds an expression's value while the macro runs in its THEN part.
IF B + C = 71 THEN
  MAC0
  R8 = 8
ENDIF

IF SS = "ABCDAB" THEN R9 = 9

' A value macro in conditions, after an expression on the left, and as an element's value.
IF B + C = MV THEN R10 = 1
IF AR[1] + 10 = MV THEN R10 = R10 + 2
AR[0] = MV
R11 = AR[0]

' EXPECT GUARDA = 170
' EXPECT GUARDB = 85
' EXPECT R1 = 2
' EXPECT R2 = 3
' EXPECT R3 = 9
' EXPECT R4 = 7
' EXPECT R5 = 1
' EXPECT R6 = 6
' EXPECT R7 = 1000
' EXPECT R8 = 8
' EXPECT AR[1] = 61
' EXPECT AR[2] = 1061
' EXPECT Q = 12
' EXPECT R9 = 9
' EXPECT R10 = 3
' EXPECT R11 = 71
END
