' A polled software interrupt: ON INTERRUPT places a check call before every later statement.
' A pending interrupt shows as a cleared GIE: on the chip the hardware vector only returns and
' leaves it clear, and RESUME's Retfie sets it again. gpsim neither clears GIE on its interrupt
' entry nor sets it on a Retfie outside one, so here the program clears it to raise the
' interrupt and the handler sets it again before RESUME. The next check call jumps to the
' handler, whose RESUME returns to the check with bank 0 selected. The handler works in another bank, and a banked variable is written
' right after each check call with the same constant as before it.
DIM NINT AS BYTE
DIM I AS BYTE
DIM FILLER[200] AS BYTE
DIM BW AS WORD
DIM BX AS BYTE
DIM FILLER2[200] AS BYTE
DIM FILLER3[100] AS BYTE
DIM HB AS BYTE
DIM AFTER AS BYTE
DIM KEEP AS BYTE
DIM NBEFORE AS BYTE
DIM CALLS AS BYTE
DIM AR2 AS BYTE
DIM AR[4] AS BYTE
DIM SS AS STRING * 4
ON INTERRUPT HANDLER
FOR I = 1 TO 5
    BX = 9
    INTCON.7 = 0
    BX = 9
    BW = BW + 300
    BX = BX + 9
NEXT
' One check call a statement: while KEEP is 1 the handler leaves GIE clear, so every call enters
' it and NINT counts the calls. Seven statements follow the one that raises the interrupt (KEEP = 0
' is entered before its store, CALLS = ... once more before its own); an assignment used to call
' the check twice (13).
NBEFORE = NINT
KEEP = 1
INTCON.7 = 0
BX = 7
LET BX = BX + 1
AR[2] = BX
SS = "OK"
INC BX
KEEP = 0
CALLS = NINT - NBEFORE
AR2 = AR[2]
DISABLE
AFTER = 1
INTCON.7 = 0
' No check call while disabled: the interrupt stays pending here.
AFTER = NINT
ENABLE
GOTO FINISH
DISABLE
HANDLER:
NINT = NINT + 1
HB = HB + 2
IF KEEP = 0 THEN INTCON.7 = 1
RESUME
ENABLE
FINISH:
END
' EXPECT NINT = 13
' EXPECT BW = 1500
' EXPECT BX = 9
' EXPECT HB = 26
' EXPECT AFTER = 12
' EXPECT CALLS = 7
' EXPECT AR2 = 8
' EXPECT SS = "OK"
