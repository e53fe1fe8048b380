' STOP halts the program where it stands: the lines after it never run, and a subroutine placed
' after END is still reached by GOSUB.
DIM N AS WORD
DIM M AS BYTE
N = 500
GOSUB BUMP
M = 3
STOP
N = 1
M = 4
END
BUMP:
N = N + 5
RETURN
' EXPECT N = 505
' EXPECT M = 3
