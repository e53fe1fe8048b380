' ON DEBUG: the debug routine is called before every later line while DEBUG is enabled, and not
' while it is disabled; it works in another bank than the lines around it.
DIM FILLER[300] AS BYTE
DIM CALLS AS WORD
DIM A AS BYTE
DIM B AS BYTE
DIM FILLER2[200] AS BYTE
DIM C AS BYTE
ON DEBUG DBG
A = 1
A = A + 1 : B = 5
C = 7
DISABLE DEBUG
A = A + 1
B = B + 1
ENABLE DEBUG
C = C + B
DISABLE DEBUG
GOTO FINISH
DBG:
CALLS = CALLS + 1
RETURN
FINISH:
END
' EXPECT CALLS = 4
' EXPECT A = 3
' EXPECT B = 6
' EXPECT C = 13
