' A handler outside the interrupt sections (CONTEXT SAVE ... CONTEXT RESTORE) whose statements
' compute in the compiler's expression temporaries and work registers, the same ones the main
' loop's expressions use. TMR0 interrupts the loop at any instruction; the context keeps those
' temporaries for the interrupted code, so every main result is exact and the handler's own
' count in an array element equals its plain tick count.
DIM I AS BYTE
DIM J AS BYTE
DIM PAD[8] AS BYTE
DIM Q[8] AS BYTE
DIM TICKS AS WORD
DIM HW AS WORD
DIM WW1 AS WORD
DIM WW2 AS WORD
DIM WW3 AS WORD
DIM ACC1 AS DWORD
DIM PADN AS BYTE
DIM TICKB AS BYTE
DIM MANY AS BYTE
DIM SAME AS BYTE
DIM Q0 AS BYTE
DIM Q7 AS BYTE
ON_INTERRUPT GOTO ISR
T0CON = 0
GOTO MAIN
ISR:
CONTEXT SAVE
IF INTCON.2 = 1 THEN
    PAD[3] = PAD[3] + 1
    TICKS = TICKS + 1
    HW = (HW + TICKS) * 3 + (TICKS & 7) * 5
    INTCON.2 = 0
ENDIF
CONTEXT RESTORE
MAIN:
' TMR0 on, 8 bits, prescaler 1:2: an interrupt every 512 cycles, anywhere in the loop.
T0CON = %11000000
INTCON = %10100000
WW1 = 1
FOR I = 1 TO 250
    J = I & 7
    Q[J] = Q[J] + 1
    ACC1 = ACC1 + 70000
    WW1 = WW1 * 3 + I
    WW2 = (WW1 + I) * (I + 2) + (J + 1) * 7
    WW3 = WW3 + WW2
NEXT
INTCON = 0
PADN = PAD[3]
TICKB = TICKS & 255
IF TICKS > 20 THEN MANY = 1
IF PADN = TICKB THEN SAME = 1
Q0 = Q[0]
Q7 = Q[7]
END
' EXPECT ACC1 = 17500000
' EXPECT Q0 = 31
' EXPECT Q7 = 31
' EXPECT MANY = 1
' EXPECT SAME = 1
' EXPECT WW1 = 17914
' EXPECT WW3 = 19820
