' ON ... GOSUB in a hardware handler: each subroutine's RETURN goes back into the handler (to the
' statement after the ON), not out of the interrupt. TMR0's flag is raised by the program four times.
DIM K AS BYTE
DIM HA AS BYTE
DIM HB AS BYTE
DIM I AS BYTE
DIM M AS WORD
ON_INTERRUPT GOTO ISR
T0CON = 0
GOTO MAIN
ISR:
CONTEXT SAVE
IF INTCON.2 = 1 THEN
    ON K GOSUB SA, SB
    INTCON.2 = 0
ENDIF
CONTEXT RESTORE
SA:
HA = HA + 1
RETURN
SB:
HB = HB + 1
RETURN
MAIN:
INTCON = %10100000
FOR I = 0 TO 3
    K = I & 1
    M = M + 7
    INTCON.2 = 1
    M = M + 100
NEXT
INTCON = 0
END
' EXPECT HA = 2
' EXPECT HB = 2
' EXPECT M = 428
