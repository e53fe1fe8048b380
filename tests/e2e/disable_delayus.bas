' "#DISABLE DELAYUS" writes the routine's marker "DELAYUS#REQ = 1" whether or not anything in the
' program delays, as XIN and XOUT write theirs: the include file that supplies the routine reads it.
' With nothing that delays, the marker used to be left out (only "XIN#REQ = 1" was written).
#DISABLE XIN, XOUT, DELAYUS
DIM MARKS AS BYTE
ASM
  movlw DELAYUS#REQ + 2 * XIN#REQ + 4 * XOUT#REQ
  movwf MARKS, 0
ENDASM
END
' EXPECT MARKS = 7
