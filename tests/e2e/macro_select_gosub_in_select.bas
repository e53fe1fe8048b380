' A macro whose body holds a SELECT on an expression with a GOSUB, a CALL, and a GOSUB with an
' argument and a result in a CASE, used in a branch of another SELECT on an expression, with and without
' a TCASE after it: the body's selector and the one around the use are kept apart, and each
' subroutine runs with what the statement around it holds kept.
DECLARE STACK_SIZE = 20
DIM R AS BYTE
DIM C AS BYTE
DIM K AS BYTE
DIM X AS BYTE
DIM R2 AS BYTE
DIM C2 AS WORD
DIM V AS WORD
DIM W1 AS WORD
SELM MACRO
SELECT K + 1
CASE 2
  GOSUB ADD5
CASE 3
  CALL ADD5
CASE ELSE
  C = C + 100
END SELECT
ENDM
SELCALL MACRO
SELECT K * 3
CASE 3
  GOSUB TWICE [C2 + 1], V
  C2 = C2 + V
CASE ELSE
  C2 = 999
END SELECT
ENDM
X = 3
K = 1
SELECT X * 2
CASE 6
  SELM
  C = C + 5
TCASE 6
  R = 5
END SELECT
SELECT X + 4
CASE 7
  SELM
CASE ELSE
  C = 200
END SELECT
C2 = 10
K = 2
SELECT X + 1
CASE 4
  SELM
TCASE 4
  R = R + 1
END SELECT
K = 1
SELECT X - 1
CASE 2
  SELCALL
  SELCALL
TCASE 2
  R2 = 7
END SELECT
END
ADD5:
C = C + 5
RETURN
TWICE:
POP W1
RETURN W1 * 2
' SELCALL: C2 = 10 + 22 = 32, then 32 + 66 = 98.
' EXPECT R = 6
' EXPECT C = 20
' EXPECT C2 = 98
' EXPECT R2 = 7
