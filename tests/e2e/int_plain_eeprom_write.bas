' A handler outside the sections (plain CONTEXT SAVE ... CONTEXT RESTORE) that reads the data EEPROM,
' while the main program writes it: TMR0, with no prescaler, is started at another count before each
' EWRITE, so the interrupt comes at every instruction of the write's set-up in turn (one interrupt
' an EWRITE: they are off again after it). The handler's
' read changes EECON1 (its EEPROM access and write-enable bits) as well as EEADR and EEDATA: every
' byte the main program wrote must read back, and the handler's own reads must be right.
DIM K AS BYTE
DIM V AS BYTE
DIM BAD AS WORD
DIM HBAD AS WORD
DIM TICKS AS WORD
DIM HV AS BYTE
ON_INTERRUPT GOTO ISR
GOTO MAIN

ISR:
CONTEXT SAVE
HV = EREAD 250
IF HV <> 77 THEN HBAD = HBAD + 1
TICKS = TICKS + 1
INTCON.2 = 0
CONTEXT RESTORE

MAIN:
EWRITE 250, [77]
' TMR0 on, 8 bits, no prescaler.
T0CON = %11001000
FOR K = 0 TO 63
    TMR0L = 192 + K
    INTCON = %10100000
    EWRITE K, [K + 100]
    INTCON = 0
NEXT
FOR K = 0 TO 63
    V = EREAD K
    IF V <> K + 100 THEN BAD = BAD + 1
NEXT
IF TICKS > 0 THEN TICKS = 1
END
' EXPECT BAD = 0
' EXPECT HBAD = 0
' EXPECT TICKS = 1
' E2E-CYCLES 60000000
