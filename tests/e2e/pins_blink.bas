' The first board program: RB0 blinks three times, half a second high and half a second low, at
' the default 64 MHz. The pin log shows RB0 made an output and driven high and low; the high
' phase is the millisecond routine (1 + 500 * 15978 + 8 cycles, entered at dly@w) plus the
' load of 500 (3), the call (2) and the LOW's first store (1).
' E2E-CYCLES 60000000
DIM I AS BYTE
FOR I = 1 TO 3
  HIGH PORTB.0
  DELAYMS 500
  LOW PORTB.0
  DELAYMS 500
NEXT
' EXPECT I = 4
' EXPECT TRISB.0 = 0
' EXPECT LATB.0 = 0
' EXPECT PIN RB0 = Z 0 1 0 1 0 1 0
' EXPECT PIN RB0 CYCLES = * 1 7989016 * 7989016 * 7989016
