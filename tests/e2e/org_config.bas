' ORG places the code after it at a program-memory address (the label's address, pushed and
' popped, tells where it went); a CONFIG block is accepted and the program runs.
DECLARE STACK_SIZE = 4
DIM A AS BYTE
DIM LA AS WORD
A = 1
GOTO FAR_CODE
ORG 1024 + 1024
FAR_CODE:
A = A + 1
GOSUB NEAR_SUB
PUSH FAR_CODE
POP LA
END
NEAR_SUB:
A = A + 10
RETURN
CONFIG_START
   fosc = hs   ' the crystal
   PWRT = ON
CONFIG_END
' EXPECT A = 12
' EXPECT LA = 2048
