' Polled form: macros defined above ON INTERRUPT and used below it. Each statement of a body
' used where checks stand gets its check at that use, as if it were written there: a loop in a
' body lets the handler run once for each interrupt it raises, and a loop in a body that waits
' for the handler ends. A use between DISABLE and ENABLE runs no check, so the interrupt it
' raises waits for the first check after ENABLE. The handler counts its runs; while AGAIN is not
' 0 it leaves the interrupt pending (GIE clear), so the next check runs it again.
DIM C3 AS BYTE
DIM CN AS BYTE
DIM CD AS BYTE
DIM CDA AS BYTE
DIM I AS BYTE
DIM J AS BYTE
DIM N AS BYTE
DIM AGAIN AS BYTE
DIM RUNS AS BYTE
DIM WAITED AS BYTE
LOOPS MACRO
FOR I = 1 TO 3
  INTCON.7 = 0
NEXT
ENDM
NESTED MACRO
FOR J = 1 TO 2
  LOOPS
NEXT
ENDM
WAITN MACRO
WHILE N < 2 : WEND
WAITED = 1
ENDM
ON INTERRUPT GOTO HANDLER
GOTO MAIN
DISABLE
HANDLER:
RUNS = RUNS + 1
N = N + 1
IF AGAIN > 0 THEN
  AGAIN = AGAIN - 1
ELSE
  INTCON.7 = 1
ENDIF
RESUME
ENABLE
MAIN:
LOOPS
C3 = RUNS
NESTED
CN = RUNS - C3
DISABLE
LOOPS
CD = RUNS - C3 - CN
ENABLE
CDA = RUNS - C3 - CN
N = 0
AGAIN = 1
INTCON.7 = 0
WAITN
END
' EXPECT C3 = 3
' EXPECT CN = 6
' EXPECT CD = 0
' EXPECT CDA = 1
' EXPECT N = 2
' EXPECT WAITED = 1
' EXPECT RUNS = 12
' E2E-CYCLES 2000000
