' RSOUT on its default pin RB2 at SERIAL_BAUD 9600 with XTAL 64: the start bit low, the bits of
' "U" (85) lowest first, the stop bit high. Each bit is 1667 cycles, the nearest whole number to
' 9600 baud's 1666.7 (the routine's own 11 cycles and a delay block of 1656).
DIM DONE AS BYTE
RSOUT "U"
DONE = 1
' EXPECT DONE = 1
' EXPECT PIN RB2 = Z 0 1 0 1 0 1 0 1 0 1
' EXPECT PIN RB2 CYCLES = * * 1667 1667 1667 1667 1667 1667 1667 1667
