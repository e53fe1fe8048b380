' A GOSUB whose result is a STRING, after a statement that loaded FSR0 and with a subroutine that
' loads FSR0 too: pop@2 gives the string's address to FSR0 through FSR1 (LFSR 1,FSR0L), and the
' copy into S reads through that. The verifier took FSR0 for the one the subroutine moved.
' VERIFIER FINDS NOTHING
DECLARE STACK_SIZE = 20
DIM S AS STRING * 8
DIM T AS STRING * 8
DIM K AS BYTE
T = "ab"
S = T + "c"
GOSUB MAKE [1], S
GOTO FINISH
MAKE:
  POP K
  T = "xy"
  RETURN T
FINISH:
END
' EXPECT S = "xy"
