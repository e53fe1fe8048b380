' The polled handler (ON INTERRUPT ... RESUME) runs from the check call between two statements,
' where a statement may still hold a work register for the next one: the product DIV32 divides,
' the selector a TCASE tests again. The handler multiplies, divides and runs a SELECT of its own
' in the same registers, so the check routine keeps what the handler's code uses and RESUME puts
' it back. The program clears GIE itself (gpsim's way to raise the polled interrupt) just before
' the statement whose check must run the handler. At the end a loop whose body is empty waits for
' the handler to count: the loop's test holds a check call, so the handler runs and the wait ends.
DIM A AS WORD
DIM B AS BYTE
DIM K AS WORD
DIM KS AS DWORD
DIM S1 AS BYTE
DIM S1S AS WORD
DIM H AS WORD
DIM HK AS BYTE
DIM N AS BYTE
DIM I AS BYTE
DIM HOLD AS BYTE
DIM DONE AS BYTE
ON INTERRUPT GOTO HANDLER
GOTO MAIN
DISABLE
HANDLER:
H = N * 1234
H = H / 7
SELECT HK * 2
CASE 4
  HK = 0
CASE ELSE
  HK = HK + 1
END SELECT
N = N + 1
IF HOLD = 0 THEN INTCON.7 = 1
RESUME
ENABLE
MAIN:
A = 1000
FOR I = 1 TO 10
  K = A * 300
  INTCON.7 = 0
  K = DIV32 7
  KS = KS + K
  B = 2
  SELECT A - 997 + B
  CASE 5
    INTCON.7 = 0
    S1 = S1 + 1
  TCASE 5
    S1 = S1 + 2
  END SELECT
  S1S = S1S + S1
  S1 = 0
NEXT
HOLD = 1
INTCON.7 = 0
WHILE N < 100 : WEND
IF N >= 100 THEN DONE = 1
END
' EXPECT KS = 428570
' EXPECT S1S = 30
' EXPECT DONE = 1
