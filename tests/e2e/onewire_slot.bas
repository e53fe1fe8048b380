' The one-wire slot start at 64 MHz: the line is held low at least 1 µs (16 cycles) before its
' release, as a device needs. A read slot (OREAD in bit mode) releases the line after exactly
' 16 cycles (it gave 14 before: 0.875 µs); a written 1 releases it two cycles later still (the
' bit's test). The pin log holds the PIC's own drive: Z (input) until the slot pulls the line
' low, Z again at its release.
DIM X AS BYTE
OREAD PORTB.0, 4, [X]
OWRITE PORTB.0, 4, [1]
END
' EXPECT PIN RB0 = Z 0 Z 0 Z
' EXPECT PIN RB0 CYCLES = * 16 * 18
