' A subroutine that GOSUBs itself with an argument, called with one after a POP into a WORD,
' with string work in its body: pop@2 steps FSR1 on, and the routine loads FSR1 itself before
' its string work reads it. Its walk with the software stack's FSR2 as its caller left it was
' made again with every pointer taken as its caller's: a false stepped finding on FSR1.
' VERIFIER FINDS NOTHING
DECLARE STACK_SIZE = 30
DIM S AS STRING * 40
DIM SB AS BYTE
DIM GG AS WORD
DIM N AS BYTE
S = ""
N = 0
PUSH WORD 14
GOSUB GROUP
PUSH WORD 7
GOSUB GROUP
GOTO FINISH
GROUP:
  POP GG
  GOSUB SMALL [BYTE GG]
  RETURN
SMALL:
  POP SB
  N = N + 1
  IF SB > 10 THEN
    SB = SB - 10
    GOSUB SMALL [SB]
    S = S + "teen"
  ELSE
    S = S + STR$(DEC SB) + ","
  ENDIF
  RETURN
FINISH:
END
' EXPECT S = "4,teen7,"
' EXPECT N = 3
