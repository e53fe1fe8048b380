' A string built from a part of its own target goes through a temporary string. The interrupted
' program and both handlers (TMR0 of high priority, TMR1 of low priority) build such strings
' while the interrupts land anywhere in them: each handler has temporaries of its own, so the
' program's temporary keeps what it held. They used to share one, and the program's string took
' the handler's digits ("010101" for "97302375" in a random program).
DIM G0 AS WORD
DIM S AS STRING * 8
DIM G1 AS WORD
DIM HS AS STRING * 16
DIM G2 AS WORD
DIM HA AS STRING * 6
DIM G3 AS WORD
DIM LS AS STRING * 12
DIM G4 AS WORD
DIM I AS BYTE
DIM HB AS BYTE
DIM LB AS WORD
DIM HTICKS AS WORD
DIM LTICKS AS WORD
DIM GOOD AS BYTE
DIM MANY AS BYTE
ON_INTERRUPT GOTO HISR
ON_LOW_INTERRUPT GOTO LISR
G0 = 1000 : G1 = 1001 : G2 = 1002 : G3 = 1003 : G4 = 1004
T0CON = 0 : TMR0L = 0
GOTO MAIN

HIGH_INT_SUB_START
HISR:
CONTEXT SAVE
HA = "abcd"
HB = 21
HS = "qrs"
HS = LEFT$(HA, 2) + STR$(BIN8 HB) + LEFT$(HS, 3)
HTICKS = HTICKS + 1
INTCON.2 = 0
CONTEXT RESTORE
HIGH_INT_SUB_END

LOW_INT_SUB_START
LISR:
CONTEXT SAVE
LB = 4660
LS = "uvw"
LS = STR$(HEX LB) + RIGHT$(LS, 2) + STR$(DEC LB)
LTICKS = LTICKS + 1
PIR1.0 = 0
TMR1H = 248
CONTEXT RESTORE
LOW_INT_SUB_END

MAIN:
' TMR0: 8 bits, 1:8, every 2048 cycles, high priority; TMR1 from 63488 on, low priority
RCON.7 = 1
INTCON2.2 = 1
IPR1.0 = 0
PIR1.0 = 0
PIE1.0 = 1
T1CON = %00000001
T0CON = %11000010
INTCON = %11100000
S = "abc"
GOOD = 1
FOR I = 1 TO 200
    S = STR$(DEC2 I) + LEFT$(S, 4)
    IF LEN(S) <> 6 AND I > 1 THEN GOOD = 0
NEXT
WHILE HTICKS = 0 OR LTICKS = 0 : WEND
INTCON = 0
IF HTICKS > 10 AND LTICKS > 10 THEN MANY = 1
END
' EXPECT S = "009998"
' EXPECT HS = "ab00010101qrs"
' EXPECT LS = "1234vw4660"
' EXPECT GOOD = 1
' EXPECT MANY = 1
' EXPECT G0 = 1000
' EXPECT G1 = 1001
' EXPECT G2 = 1002
' EXPECT G3 = 1003
' EXPECT G4 = 1004
