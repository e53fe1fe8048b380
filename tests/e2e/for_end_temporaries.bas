' FOR end values worked out at run time: loops in sequence share one temporary, a loop whose
' body calls a subroutine keeps its own. 25 loops in a row, each with an end above 65535, used
' to stop the compile ("Too many Compiler System variables. 96 available. 100 used.", no line):
' each kept four bytes. Each runs D = 0, 16384, 32768, 49152, 65536: 5 times, 125 in all.
' Below them a loop calls a subroutine with a computed-end loop of its own, written both before
' and after its caller, and a nested loop without a call shares the next depth: the counts show
' that no loop's end was overwritten.
DIM B AS BYTE
DIM D AS DWORD
DIM N AS WORD
DIM I AS BYTE
DIM J AS BYTE
DIM K AS BYTE
DIM M AS WORD
DIM P AS WORD
DIM Q AS WORD
GOTO MAIN
SUBE:
FOR K = 0 TO B + 4
  Q = Q + 1
NEXT
RETURN
MAIN:
B = 1
N = 0
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
FOR D = 0 TO B + 70000 STEP 16384
  N = N + 1
NEXT
M = 0
P = 0
Q = 0
FOR I = 0 TO B + 2
  GOSUB SUBL
  FOR J = 0 TO B + 0
    P = P + 1
  NEXT
  GOSUB SUBE
NEXT
END
SUBL:
FOR K = 0 TO B + 5
  M = M + 1
NEXT
RETURN
' EXPECT N = 125
' EXPECT M = 28
' EXPECT P = 8
' EXPECT Q = 24
' EXPECT I = 4
