' A polled software interrupt: ON INTERRUPT places a check call before every later statement;
' the hardware vector only returns, leaving GIE clear, and the next check call jumps to the
' handler, whose RESUME returns to the check with bank 0 selected. The handler works in another
' bank, and a banked variable is written right after each check call, with W reused.
DIM COUNT AS BYTE
DIM I AS BYTE
DIM FILLER[200] AS BYTE
DIM BW AS WORD
DIM BX AS BYTE
DIM FILLER2[300] AS BYTE
DIM HB AS BYTE
DIM AFTER AS BYTE
T0CON = 0
ON INTERRUPT HANDLER
INTCON.5 = 1
FOR I = 1 TO 5
    INTCON.2 = 1
    BX = 9
    BW = BW + 300
    BX = BX + 9
NEXT
DISABLE
AFTER = 1
INTCON.2 = 1
' No check call while disabled: the interrupt stays pending here.
AFTER = COUNT
ENABLE
GOTO FINISH
DISABLE
HANDLER:
COUNT = COUNT + 1
HB = HB + 2
INTCON.2 = 0
RESUME
ENABLE
FINISH:
INTCON = 0
END
' EXPECT COUNT = 6
' EXPECT BW = 1500
' EXPECT BX = 18
' EXPECT HB = 12
' EXPECT AFTER = 5
