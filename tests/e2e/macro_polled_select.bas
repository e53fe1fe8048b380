' A macro used in the polled handler (ON INTERRUPT ... RESUME) holds the handler's SELECT. The
' handler runs from the check call between two statements, where the main program's SELECT
' still holds its selector for the TCASE after the CASE branch that raised the interrupt; the
' body's selector is the handler's work register wherever the body was compiled, so the check
' routine keeps it and RESUME puts it back. The program clears GIE itself (gpsim's way to raise
' the polled interrupt) just before the statement whose check must run the handler.
DIM A AS WORD
DIM B AS BYTE
DIM K AS WORD
DIM KS AS DWORD
DIM S1 AS BYTE
DIM S1S AS WORD
DIM H AS WORD
DIM HK AS BYTE
DIM HKS AS WORD
DIM N AS BYTE
DIM I AS BYTE
ON INTERRUPT GOTO HANDLER
GOTO MAIN
DISABLE
HSEL MACRO
SELECT HK * 2
CASE 4
  HK = 0
CASE ELSE
  HK = HK + 1
END SELECT
HKS = HKS + HK
ENDM
HWORK MACRO
H = N * 1234
H = H / 7
ENDM
HANDLER:
HWORK
HSEL
N = N + 1
INTCON.7 = 1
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
END
' Twenty handler runs: HK goes 1, 2, 0, 1, 2, 0 ... (six rounds of 3, then 1 and 2: 21).
' EXPECT KS = 428570
' EXPECT S1S = 30
' EXPECT N = 20
' EXPECT HKS = 21
