' RSOUT's options: its own baud rate (RSOUT_BAUD 2400 leaves SERIAL_BAUD to RSIN), an inverted
' line and a pace of 300 us after each character, on RB5. 2400 baud is 6666.7 cycles a bit: a 0
' bit and a 1 bit are both 6667 (the 1 path pads the two cycles of the 0 path's branch to the
' delay block). Two "U"s: after the first stop bit (low, inverted) the pace adds its 300 us (4800
' cycles) to the stop bit before the second start bit: 6667 + 4800 + 8.
DECLARE RSOUT_PIN PORTB.5
DECLARE RSOUT_BAUD 2400
DECLARE RSOUT_MODE INVERTED
DECLARE RSOUT_PACE 300
DIM DONE AS BYTE
LATB.5 = 0
RSOUT "UU"
DONE = 1
' EXPECT DONE = 1
' EXPECT PIN RB5 = Z 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0
' EXPECT PIN RB5 CYCLES = * * 6667 6667 6667 6667 6667 6667 6667 6667 6667 11475 6667 6667 6667 6667 6667 6667 6667 6667 6667
