' The polled form's check runs between a multiplication and DIV32, and the handler multiplies and
' divides too: DIV32 divided the handler's product (K = 176, not 42857). The check now keeps the
' work registers its handler writes; the hand change takes that keeping out.
' VERIFIER FINDS NOTHING
' HAND CHANGE DELETES /^MOVFF (PP\w+,PS#\w+|PS#\w+,PP\w+)$/ FINDS interrupt AT LEVELS 0 1 2 3: the code after a check reads them first
DIM A AS WORD
DIM K AS WORD
DIM H AS WORD
DIM I AS WORD
DIM BAD AS WORD
ON INTERRUPT GOTO HANDLER
INTCON = %10100000
T0CON = %11000000
A = 1000
BAD = 0
FOR I = 1 TO 300
  K = A * 300
  K = DIV32 7
  IF K <> 42857 THEN BAD = BAD + 1
NEXT
INTCON.7 = 0
GOTO FINISH
DISABLE
HANDLER:
  H = A * 1234
  H = DIV32 1000
  INTCON.2 = 0
  RESUME
ENABLE
FINISH:
END
' EXPECT BAD = 0
