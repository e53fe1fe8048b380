' ON DEBUG and macros: the routine is called once before each line that runs while DEBUG is
' enabled, and a macro's use is one line. The body's own lines make no calls, wherever the macro
' is defined (BUMP above ON DEBUG, TWICE where DEBUG is on): a use where DEBUG is enabled makes
' one call, a use between DISABLE DEBUG and ENABLE DEBUG none, and the routine itself uses BUMP
' without calling itself. C counts every call, the one before CALLS = 0 too.
DIM CALLS AS WORD
DIM A AS BYTE
DIM B AS BYTE
DIM C AS BYTE
DIM M1 AS WORD
DIM M2 AS WORD
DIM M3 AS WORD
DIM M4 AS WORD
A = 0
B = 0
C = 0
BUMP MACRO
  A = A + 1
  B = B + 2
ENDM
ON DEBUG DBG
TWICE MACRO
  A = A + 10
  BUMP
ENDM
CALLS = 0
BUMP
M1 = CALLS
TWICE
M2 = CALLS
DISABLE DEBUG
BUMP
TWICE
M3 = CALLS
ENABLE DEBUG
TWICE : BUMP
M4 = CALLS
DISABLE DEBUG
GOTO FINISH
DBG:
CALLS = CALLS + 1
C = C + 1
BUMP
RETURN
FINISH:
END
' EXPECT M1 = 2
' EXPECT M2 = 4
' EXPECT M3 = 4
' EXPECT M4 = 6
' EXPECT CALLS = 6
' EXPECT C = 7
' EXPECT A = 43
' EXPECT B = 26
