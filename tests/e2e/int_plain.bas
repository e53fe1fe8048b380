' CONTEXT SAVE and RESTORE outside the interrupt sections: the handler works in another bank
' and with W, and the interrupted code goes on with the bank and the W it had selected and
' loaded before (no bank select and no Movlw repeated after the interrupt).
DIM NINT AS BYTE
DIM I AS BYTE
DIM FILLER[200] AS BYTE
DIM BW AS WORD
DIM BX AS BYTE
DIM BY AS BYTE
DIM FILLER2[200] AS BYTE
DIM FILLER3[100] AS BYTE
DIM HB AS BYTE
ON_INTERRUPT GOTO ISR
T0CON = 0
INTCON = %10100000
GOTO MAIN
ISR:
CONTEXT SAVE
NINT = NINT + 1
HB = HB + 3
INTCON.2 = 0
CONTEXT RESTORE
MAIN:
FOR I = 1 TO 5
    BW = BW + 2
    BX = 9
    INTCON.2 = 1
    BY = 9
    BW = BW + 100
NEXT
INTCON = 0
END
' EXPECT NINT = 5
' EXPECT HB = 15
' EXPECT BW = 510
' EXPECT BY = 9
' EXPECT BX = 9
