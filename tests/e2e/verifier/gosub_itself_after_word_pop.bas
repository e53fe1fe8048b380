' A subroutine that GOSUBs itself, called after a POP into a WORD: pop@2 steps FSR1 on, and the
' subroutine's call of itself was taken to use every pointer as its caller left it.
' VERIFIER FINDS NOTHING
DECLARE STACK_SIZE = 20
DIM W1 AS WORD
DIM N AS BYTE
DIM T AS WORD
PUSH 1234
POP W1
N = 5
T = 0
GOSUB COUNTDOWN
GOTO FINISH
COUNTDOWN:
  T = T + N
  N = N - 1
  IF N > 0 THEN GOSUB COUNTDOWN
  RETURN
FINISH:
END
' EXPECT W1 = 1234
' EXPECT T = 15
