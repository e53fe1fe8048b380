' A subroutine called while the statement around the call still holds a temporary: a SELECT's
' selector (an expression, a signed value, WREG's keeper) across the CASE body that calls, a
' macro's computed parameter until its body (which calls) reads it, a value macro's result while
' another value macro's body calls. The subroutines compute into temporaries of their own (an
' array element set from an expression, a division, a SELECT of their own that calls further, a
' GOTO from one subroutine into another's code). Their temporaries were the same "KVP#VAR0" the
' selector was kept in, so a TCASE or CASE after the call tested what the subroutine left there.
DIM GUARDA AS BYTE
DIM B AS BYTE
DIM C AS BYTE
DIM I AS BYTE
DIM K AS BYTE
DIM N AS BYTE
DIM W AS WORD
DIM W2 AS WORD
DIM Q AS WORD
DIM SB AS WORD
DIM GUARDC AS BYTE
DIM AR[4] AS WORD
DIM GUARDD AS BYTE
DIM R1 AS BYTE
DIM R2 AS BYTE
DIM R3 AS BYTE
DIM R4 AS BYTE
DIM R5 AS BYTE
DIM R6 AS BYTE
DIM R7 AS BYTE
DIM R8 AS WORD
DIM R9 AS BYTE
DIM R10 AS BYTE
DIM R11 AS BYTE
DIM R12 AS BYTE
DIM GUARDB AS BYTE

' A body that calls: its uses hold their temporaries across the subroutine.
MACG MACRO
  GOSUB SUB0
ENDM

' A computed parameter is held until the body reads it; the body calls first.
MACP MACRO P
  GOSUB SUB0
  LOADPARAMETER PRM_1, WORD, P, W2
ENDM

' A value macro whose body calls before it gives its result.
MVG MACRO \ BYTE
  GOSUB SUB0
@ movlw 35
@ movff WREG, RETURN_VAR
ENDM

GUARDA = 170 : GUARDB = 85 : GUARDC = 51 : GUARDD = 204
B = 30 : C = 41 : W = 59

' SELECT on an expression: SUB0 leaves 70 in its own temporary, which was the selector's.
SELECT CASE B + C
  CASE 71
    GOSUB SUB0
  TCASE 70
    R1 = 1
  TCASE 71
    R1 = R1 + 2
ENDSELECT

' CALL in a CASE body.
SELECT CASE C - B + 60
  CASE 71
    CALL SUB0
  TCASE 70
    R2 = 1
  TCASE 71
    R2 = R2 + 4
ENDSELECT

' SELECT on WREG: its keeper is held across the CASE bodies.
WREG = 71 : SELECT CASE WREG
  CASE 71
    GOSUB SUB0
    R3 = 3
  TCASE 70
    R3 = 100
ENDSELECT

' ON GOSUB in a CASE body: the selector is held across the computed call.
K = 1
SELECT CASE C - B
  CASE 11
    ON K GOSUB SUB1, SUB0, SUB1
  TCASE 70
    R4 = 1
  TCASE 11
    R4 = R4 + 5
ENDSELECT

' A subroutine whose own SELECT calls another, which goes on by GOTO into a third's code.
SELECT CASE B + 1
  CASE 31
    GOSUB SUB2
  TCASE 70
    R5 = 1
  TCASE 31
    R5 = R5 + 6
ENDSELECT

' A signed selector and a macro whose body calls.
SB = 65531
SELECT CASE -SB
  CASE 5
    MACG
  TCASE 70
    R6 = 1
  TCASE 5
    R6 = R6 + 7
ENDSELECT

' A computed parameter held while the body calls.
W = 1000
MACP ABS W
R8 = W2
W = 59

' Two value macros in one condition: the first's result is held while the second's body calls.
IF MVG = MVG THEN R9 = 9

' The selector held across a call in a loop's body, which is a SELECT of its own.
N = 0
FOR I = 1 TO C - 39
  SELECT CASE I + 100
    CASE 101, 102
      GOSUB SUB0
    TCASE 101
      N = N + 1
    TCASE 102
      N = N + 10
  ENDSELECT
NEXT
R10 = N

' A call written in assembler inside a CASE body.
SELECT CASE B + C
  CASE 71
@ rcall SUB0
  TCASE 70
    R11 = 1
  TCASE 71
    R11 = R11 + 11
ENDSELECT

' The subroutine's division is held across a call of its own: ON GOSUB's own SELECT.
R12 = 0
SELECT CASE W + 12
  CASE 71
    GOSUB SUB3
  TCASE 71
    R12 = R12 + 12
ENDSELECT

' EXPECT GUARDA = 170
' EXPECT GUARDB = 85
' EXPECT GUARDC = 51
' EXPECT GUARDD = 204
' EXPECT R1 = 2
' EXPECT R2 = 4
' EXPECT R3 = 3
' EXPECT R4 = 5
' EXPECT R5 = 6
' EXPECT R6 = 7
' EXPECT R7 = 7
' EXPECT R8 = 1000
' EXPECT R9 = 9
' EXPECT R10 = 11
' EXPECT R11 = 11
' EXPECT R12 = 12
' EXPECT AR[1] = 70
' EXPECT AR[2] = 35
' EXPECT Q = 8
END

' An array element set from an expression: the value goes through the first temporary.
SUB0:
  AR[1] = C - B + W
  RETURN

SUB1:
  AR[3] = 1
  RETURN

' A SELECT of its own around a call; the subroutine it calls ends in another's code.
SUB2:
  SELECT CASE C + 30
    CASE 71
      GOSUB SUB4
    TCASE 70
      R7 = 1
    TCASE 71
      R7 = R7 + 7
  ENDSELECT
  RETURN

' A division into a temporary, then a SELECT that calls with it held.
SUB3:
  Q = AR[1] / 9 + 1
  SELECT CASE Q * 2
    CASE 16
      GOSUB SUB0
    TCASE 70
      Q = 1
  ENDSELECT
  RETURN

SUB4:
  AR[2] = C - B + 24
  GOTO SUB0
