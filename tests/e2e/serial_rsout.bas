' RSOUT on its default pin RB2 at SERIAL_BAUD 9600 with XTAL 64: the start bit low, the bits of
' "U" (85) lowest first, the stop bit high. Each bit is 16 x 102 + 11 = 1643 cycles (102 us of
' delay routine and the routine's own 11 cycles), 1.4 % short of 9600 baud's 1666.7.
DIM DONE AS BYTE
RSOUT "U"
DONE = 1
' EXPECT DONE = 1
' EXPECT PIN RB2 = Z 0 1 0 1 0 1 0 1 0 1
' EXPECT PIN RB2 CYCLES = * * 1643 1643 1643 1643 1643 1643 1643 1643
