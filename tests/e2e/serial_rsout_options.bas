' RSOUT's options: its own baud rate (RSOUT_BAUD 2400 leaves SERIAL_BAUD to RSIN), an inverted
' line and a pace of 300 us after each character, on RB5. 2400 baud is 6666.7 cycles a bit; the
' bit delay of 415 us (trunc(416.67 - 1.31)) goes through the long form of the microsecond delay,
' and a bit is 6636 cycles for a 0 and 6634 for a 1 (the 0 path's branch to the delay), 0.5 % short.
' Two "U"s: after the first stop bit (low, inverted) the pace adds its 300 us (4800 cycles) to the
' stop bit before the second start bit: 6634 + 4800 + 8.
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
' EXPECT PIN RB5 CYCLES = * * 6636 6634 6636 6634 6636 6634 6636 6634 6636 11442 6636 6634 6636 6634 6636 6634 6636 6634 6636
