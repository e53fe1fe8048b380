' A hardware handler that GOSUBs a subroutine placed after HIGH_INT_SUB_END. When only the
' statements between the section lines were counted for CONTEXT SAVE, the multiplication's and the
' division's work registers (PP0..) came back changed while the main loop multiplies and divides
' with them: in gpsim BAD counted every pass of 1500 as wrong. The context now holds what the
' handler's code reaches; the hand change takes PP2, which the subroutine's division writes, out
' of the save and the restore.
' VERIFIER FINDS NOTHING
' HAND CHANGE DELETES /^MOVFF (PP2,\d+|\d+,PP2)$/ FINDS interrupt AT LEVELS 0 1 2 3: returns with PP2 changed at
DIM TICKS AS WORD
DIM HD AS DWORD
DIM D AS DWORD
DIM Q AS DWORD
DIM N AS WORD
DIM BAD AS WORD
ON_INTERRUPT GOTO HANDLER
GOTO MAIN
HIGH_INT_SUB_START
HANDLER:
CONTEXT SAVE
IF INTCON.2 = 1 THEN
  TICKS = TICKS + 1
  GOSUB HSUB
  INTCON.2 = 0
ENDIF
CONTEXT RESTORE
HIGH_INT_SUB_END
HSUB:
  HD = TICKS * 100003
  HD = HD / 77
  RETURN
MAIN:
T0CON = %11000000
INTCON = %10100000
BAD = 0
FOR N = 1 TO 1500
  D = N * 100019
  Q = D / 100019
  IF Q <> N THEN BAD = BAD + 1
NEXT
INTCON.7 = 0
END
' EXPECT BAD = 0
