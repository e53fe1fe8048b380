' A low-priority hardware interrupt with its context saved and restored inside
' LOW_INT_SUB_START ... LOW_INT_SUB_END (priorities on, TMR0 of low priority). First the
' program raises TMR0's flag itself five times; then TMR0 runs and interrupts at any
' instruction while the main loop computes words and dwords
' (multiplications, an array through FSR0) in access and in banked RAM, and the handler does the
' same kind of work with the same system variables: the main results must come out exact.
DIM ACC1 AS DWORD
DIM WW1 AS WORD
DIM NINT AS BYTE
DIM I AS BYTE
DIM FILLER[200] AS BYTE
DIM FILLER3[100] AS BYTE
DIM ACC2 AS DWORD
DIM WW2 AS WORD
DIM TICKS AS WORD
DIM HW AS WORD
DIM HD AS DWORD
DIM HA[4] AS WORD
DIM BA[8] AS BYTE
DIM MANY AS BYTE
DIM BA0 AS BYTE
DIM BA7 AS BYTE
ON_LOW_INTERRUPT GOTO ISR
T0CON = 0
WW1 = 1
WW2 = 1
GOTO MAIN

LOW_INT_SUB_START
ISR:
CONTEXT SAVE
IF INTCON.2 = 1 THEN
    TICKS = TICKS + 1
    HW = HW * 5 + TICKS
    HD = HD + HW * 7
    HA[TICKS & 3] = HW
    INTCON.2 = 0
ENDIF
CONTEXT RESTORE
LOW_INT_SUB_END

MAIN:
RCON.7 = 1
INTCON2.2 = 0
INTCON = %11100000
FOR I = 1 TO 5
    WW1 = WW1 + 1000
    INTCON.2 = 1
    ACC2 = ACC2 + 70000
NEXT
NINT = TICKS
' TMR0 on, 8 bits, prescaler 1:2: an interrupt every 512 cycles, anywhere in the loop.
T0CON = %11000000
ACC1 = 0
ACC2 = 0
WW1 = 1
WW2 = 1
FOR I = 1 TO 200
    ACC1 = ACC1 + 70000
    ACC1 = ACC1 + I
    WW1 = WW1 * 3 + I
    BA[I & 7] = I
    ACC2 = ACC2 + 70000
    ACC2 = ACC2 + I
    WW2 = WW2 * 3 + I
NEXT
INTCON = 0
IF TICKS > 20 THEN MANY = 1
BA0 = BA[0]
BA7 = BA[7]
END
' EXPECT NINT = 5
' EXPECT ACC1 = 14020100
' EXPECT ACC2 = 14020100
' EXPECT WW1 = 13493
' EXPECT WW2 = 13493
' EXPECT BA0 = 200
' EXPECT BA7 = 199
' EXPECT MANY = 1
