' A handler that reads the data EEPROM while the interrupted program reads and writes it. EREAD
' and EWRITE load EEADR (and EEDATA) before the routine that reads or writes, and a read
' moves EEADR on to the next byte; the handler's own EREAD changes both. Its context keeps EEADR
' and EEDATA when its statements use the EEPROM ("Reserving 17 bytes" instead of 15), so every
' read and write of the program reaches its own address. TMR0 interrupts every 512 cycles.
DIM I AS BYTE
DIM A AS BYTE
DIM B AS WORD
DIM C AS BYTE
DIM GOOD AS BYTE
DIM HB AS WORD
DIM TICKS AS WORD
DIM MANY AS BYTE
ON_INTERRUPT GOTO ISR
T0CON = 0 : TMR0L = 0
GOTO MAIN
HIGH_INT_SUB_START
ISR:
CONTEXT SAVE
HB = EREAD 8
TICKS = TICKS + 1
INTCON.2 = 0
CONTEXT RESTORE
HIGH_INT_SUB_END
MAIN:
T0CON = %11000000
INTCON = %10100000
GOOD = 1
FOR I = 1 TO 120
    A = EREAD 2
    IF A <> 33 THEN GOOD = 0
    B = EREAD 4
    IF B <> 1300 THEN GOOD = 0
    EWRITE 12, [I, B]
    C = EREAD 12
    IF C <> I THEN GOOD = 0
NEXT
WHILE TICKS = 0 : WEND
INTCON = 0
IF TICKS > 20 THEN MANY = 1
A = EREAD 2
B = EREAD 13
END
EDATA 11, 22, 33, 44, WORD 1300, 66, 77, WORD 5000, 0, 0, 0, 0, 0, 0
' EXPECT GOOD = 1
' EXPECT MANY = 1
' EXPECT HB = 5000
' EXPECT C = 120
' EXPECT A = 33
' EXPECT B = 1300
