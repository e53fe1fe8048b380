' E2E-CYCLES 80000000
' STR$ items and a SEROUT list in the interrupted program and in the handler. The number routines
' test the channel byte and the string's end in the compiler's work registers; the handler's
' context copies them out and back, so the program's items go on writing into their own string
' wherever TMR0 lands. The code verifier takes a byte the context copies out and back through
' the same slot as the interrupted code left it (it used to take every such byte as changed by the
' interrupt, and charged each STR$ item with the SEROUT branch of the character routine: 18
' findings here). Nothing reads RC4: the interrupts stretch SEROUT's bits.
DIM PAD[120] AS BYTE
DIM G0 AS WORD
DIM S AS STRING * 16
DIM G1 AS WORD
DIM T AS STRING * 16
DIM G2 AS WORD
DIM HS AS STRING * 12
DIM G4 AS WORD
DIM U AS STRING * 16
DIM G5 AS WORD
DIM V AS STRING * 8
DIM G6 AS WORD
DIM G3 AS WORD
DIM I AS BYTE
DIM D AS DWORD
DIM W AS WORD
DIM HD AS DWORD
DIM HW AS WORD
DIM TICKS AS WORD
DIM SAME AS BYTE
DIM MANY AS BYTE
ON_INTERRUPT GOTO ISR
G0 = 11111 : G1 = 22222 : G2 = 33333 : G3 = 44444 : G4 = 55555 : G5 = 6666 : G6 = 7777
T0CON = 0 : TMR0L = 0
GOTO MAIN

HIGH_INT_SUB_START
ISR:
CONTEXT SAVE
HD = 4000000000
HW = 48879
HS = STR$(SDEC HD) + STR$(HEX HW)
TICKS = TICKS + 1
INTCON.2 = 0
CONTEXT RESTORE
HIGH_INT_SUB_END

MAIN:
' TMR0 on, 8 bits, 1:256: an interrupt every 65536 cycles (the handler's SDEC of a DWORD takes about 45,000, as
' long as one pass of the loop's own items)
T0CON = %11000111
INTCON = %10100000
SAME = 1
FOR I = 1 TO 40
    D = 1000000 + I
    W = I * 3
    S = STR$(DEC D) + "-" + STR$(BIN8 I)
    T = STR$(HEX4 W) + STR$(DEC3 I) + "x"
    WREG = 185 : V = STR$(DEC WREG) + "JQD"
    SEROUT PORTC.4, 84, [V, REP "+" \ 1, T]
    U = STR$(DEC D) + "-" + STR$(BIN8 I)
    IF S <> U THEN SAME = 0
NEXT
WHILE TICKS = 0 : WEND
INTCON = 0
IF TICKS > 20 THEN MANY = 1
END
' EXPECT S = "1000040-00101000"
' EXPECT T = "0078040x"
' EXPECT HS = "-294967296BE"
' EXPECT SAME = 1
' EXPECT MANY = 1
' EXPECT G0 = 11111
' EXPECT G1 = 22222
' EXPECT G2 = 33333
' EXPECT G3 = 44444
' EXPECT G4 = 55555
' EXPECT G5 = 6666
' EXPECT G6 = 7777
' EXPECT V = "185JQD"
