' An interrupt that lands inside a BRANCH, between the load of PCLATH and the write of PCL that
' jumps. The handler (CONTEXT SAVE outside the sections, placed at 2048 by ORG) does a BRANCH of
' its own, which loads PCLATH with its own page, 8; the interrupted jump must still reach its
' label in page 0, so the context keeps PCLATH. TMR0 counts every instruction cycle and is
' started 1 to 60 cycles before it overflows, so the interrupt comes at every instruction of the
' BRANCH sequence in turn (and after it, up to the wait for it).
DIM K AS BYTE
DIM I AS BYTE
DIM R AS BYTE
DIM GOOD AS BYTE
DIM TICKS AS BYTE
DIM HB AS BYTE
DIM HR AS WORD
DIM START AS BYTE
ON_INTERRUPT GOTO ISR
T0CON = 0
INTCON = %10100000
FOR K = 1 TO 60
    START = 0 - K
    R = 9
    I = K & 3
    TMR0L = START
    T0CON = %11001000
    BRANCH I, [B0, B1, B2, B3]
B0: R = 0 : GOTO CHK
B1: R = 1 : GOTO CHK
B2: R = 2 : GOTO CHK
B3: R = 3
CHK:
    ' The handler stops TMR0: one interrupt in every pass.
    WHILE T0CON.7 = 1 : WEND
    I = K & 3
    IF R = I THEN GOOD = GOOD + 1
NEXT
INTCON = 0
END
ORG 2048
ISR:
CONTEXT SAVE
IF INTCON.2 = 1 THEN
    TICKS = TICKS + 1
    HB = TICKS & 1
    BRANCH HB, [H0, H1]
H0: HR = HR + 1 : GOTO HEND
H1: HR = HR + 2
HEND:
    T0CON = 0
    INTCON.2 = 0
ENDIF
CONTEXT RESTORE
' EXPECT GOOD = 60
' EXPECT TICKS = 60
' EXPECT HR = 90
