' SEROUT's CSTR item and a table's label alone as an item, in a subroutine that the main program
' and a high-priority handler both call, with a flow pin and a time-out. The statement loads
' TBLPTRH and TBLPTRU for each text and hands its low byte in W to "c@strout", which puts it in
' TBLPTRL: nothing of its caller's TBLPTR is read. The main program calls the subroutine right
' after a LOOKUP loaded TBLPTR and a subroutine's CREAD moved it (the code verifier took the call
' for a use of the LOOKUP's TBLPTR). Between its sends the main program reads its tables (LOOKUP,
' CREAD, LREAD) while TMR0's handler sends the same texts at any instruction: every read must
' give its table's byte. The flow pin RC5 is held low (a true line may send), so no time-out is
' taken; the usart module U1 listens on RB3 at 9600 baud. The handler sends only while the main
' program waits in its loop, so no character of one send falls inside another's.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 0
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 1, 0 }
' E2E-GPSIM name flowlo
' E2E-GPSIM end
' E2E-GPSIM node nl
' E2E-GPSIM attach nl portc5 flowlo
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ns
' E2E-GPSIM attach ns portb3 U1.RXPIN
' E2E-GPSIM U1.console = true
' E2E-CYCLES 40000000
DIM I AS BYTE
DIM B AS BYTE
DIM C AS BYTE
DIM W AS WORD
DIM READS AS WORD
DIM BAD AS BYTE
DIM SENT AS BYTE
DIM TICKS AS BYTE
DIM FIRST AS BYTE
DIM LAST AS BYTE
DIM MANY AS BYTE
ON_INTERRUPT GOTO ISR
T0CON = 0
HIGH PORTB.3
DELAYMS 2
GOTO MAIN

HIGH_INT_SUB_START
ISR:
CONTEXT SAVE
IF INTCON.2 = 1 THEN
    GOSUB SENDS
    TICKS = TICKS + 1
    IF TICKS = 5 THEN INTCON.5 = 0
    INTCON.2 = 0
ENDIF
CONTEXT RESTORE
HIGH_INT_SUB_END

MAIN:
LOOKUP 2, [11, 22, 33, 44], B
GOSUB MOVE
GOSUB SENDS
FIRST = B
' TMR0 on, 16 bits, prescaler 1:4: an interrupt every 262,144 cycles, some 200,000 of them the
' main program's (a send takes about 70,000).
TMR0H = 0 : TMR0L = 0
T0CON = %10000001
INTCON = %10100000
WHILE TICKS < 5
    FOR I = 0 TO 3
        LOOKUP I, [11, 22, 33, 44], B
        C = CREAD NUMS + I
        IF B <> C THEN BAD = BAD + 1
        W = LREAD WORDS + (I * 2)
        IF W <> B * 100 THEN BAD = BAD + 1
        READS = READS + 1
    NEXT
WEND
INTCON = 0
IF READS > 1000 THEN MANY = 1
LOOKUP 3, [11, 22, 33, 44], B
GOSUB MOVE
GOSUB SENDS
LAST = B
END

SENDS:
SEROUT PORTB.3\PORTC.5, 84, 5, NOGO, [CSTR HELLO, WORLD]
SENT = SENT + 1
NOGO:
RETURN

MOVE:
C = CREAD NUMS + 1
RETURN

HELLO: CDATA "Hi", 0
WORLD: CDATA "Yo", 0
NUMS: CDATA 11, 22, 33, 44
WORDS: CDATA WORD 1100, WORD 2200, WORD 3300, WORD 4400
' EXPECT USART = HiYoHiYoHiYoHiYoHiYoHiYoHiYo
' EXPECT SENT = 7
' EXPECT TICKS = 5
' EXPECT BAD = 0
' EXPECT MANY = 1
' EXPECT FIRST = 33
' EXPECT LAST = 44
' EXPECT C = 22
