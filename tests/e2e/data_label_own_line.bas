' A table's label on a line of its own names the table's first byte, whatever stands before it:
' '@' lines, an ASM block, SET_BANK or an interrupt handler ending in CONTEXT RESTORE left the
' bank unknown there, and a bank select was placed between the label and its CDATA, so that
' LREAD8 T1[0] and T1[1] read the instruction's bytes (0 and 1), not 10 and 20. Blank and comment
' lines between the label and the table, and a second label on the table's line, change nothing.
DIM G0 AS BYTE
DIM AR[4] AS BYTE
DIM G1 AS BYTE
DIM FAR_BYTE AS BYTE AT $200
DIM TICKS AS BYTE
DIM I AS BYTE
ON_INTERRUPT GOTO HANDLER
G0 = 90 : G1 = 91
GOTO MAIN

HIGH_INT_SUB_START
HANDLER:
CONTEXT SAVE
TICKS = TICKS + 1
INTCON.2 = 0
CONTEXT RESTORE
HIGH_INT_SUB_END
T4:
CDATA 1, 2

MAIN:
AR[0] = LREAD8 T1[0]
AR[1] = LREAD8 T1[1]
I = 1
AR[2] = LREAD8 T2[I]
AR[3] = LREAD8 T3[0]
FAR_BYTE = LREAD8 T4[1]
I = LREAD8 T5[0]
END

@ nop
@ movlb 2
T1:
CDATA 10, 20

ASM
  nop
  movlb 3
ENDASM
T2:
' the table comes after a comment and a blank line

CDATA 30, 40

SET_BANK FAR_BYTE
T3:
CDATA 50
@ movlb 1
T5:
T6: CDATA 60
' EXPECT AR[0] = 10
' EXPECT AR[1] = 20
' EXPECT AR[2] = 40
' EXPECT AR[3] = 50
' EXPECT FAR_BYTE = 2
' EXPECT I = 60
' EXPECT G0 = 90
' EXPECT G1 = 91
