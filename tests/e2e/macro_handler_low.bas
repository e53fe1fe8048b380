' A macro used in a low-priority handler in LOW_INT_SUB_START ... LOW_INT_SUB_END (priorities on, TMR0 of low priority): the body is compiled once, where the macro is
' defined, and its work registers (the 32-bit multiplication's and division's) are the handler's
' wherever the macro stands: above the handler, inside its section, or used in a subroutine the
' handler calls. TMR0 interrupts the main loop at any instruction while it multiplies and
' divides in the same registers; the handler's context must keep them, or Q comes out wrong.
DIM N AS WORD
DIM D AS DWORD
DIM Q AS DWORD
DIM BAD AS WORD
DIM TICKS AS WORD
DIM HD AS DWORD
DIM HE AS DWORD
DIM HS AS DWORD
DIM OKD AS BYTE
DIM OKE AS BYTE
DIM OKS AS BYTE
DIM MANY AS BYTE
ON_LOW_INTERRUPT GOTO TIMER
GOTO MAIN

SCALEM MACRO
HD = TICKS * 100003
HD = HD / 77
ENDM

' Used in a subroutine that the handler calls.
SCALESUBM MACRO
HS = TICKS * 100043
HS = HS / 13
ENDM

LOW_INT_SUB_START
' A macro defined inside the section.
SCALEIN MACRO
HE = TICKS * 100019
HE = HE / 91
ENDM
TIMER:
CONTEXT SAVE
IF INTCON.2 = 1 THEN
  TICKS = TICKS + 1
  SCALEM
  SCALEIN
  GOSUB SCALESUB
  INTCON.2 = 0
ENDIF
CONTEXT RESTORE
LOW_INT_SUB_END

SCALESUB:
SCALESUBM
RETURN

MAIN:
T0CON = %11000010
RCON.7 = 1
INTCON2.2 = 0
INTCON = %11100000
FOR N = 1 TO 300
  D = N * 100019
  Q = D / 100019
  IF Q <> N THEN BAD = BAD + 1
NEXT
INTCON = 0
T0CON = 0
IF TICKS > 20 THEN MANY = 1
D = TICKS * 100003
D = D / 77
IF D = HD THEN OKD = 1
D = TICKS * 100019
D = D / 91
IF D = HE THEN OKE = 1
D = TICKS * 100043
D = D / 13
IF D = HS THEN OKS = 1
END
' EXPECT BAD = 0
' EXPECT MANY = 1
' EXPECT OKD = 1
' EXPECT OKE = 1
' EXPECT OKS = 1
