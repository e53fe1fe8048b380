' SERIAL_PARITY ODD. In 8-bit mode 255 goes out as a start bit and eight 1 bits: the line stays
' high from the end of the start bit on (the odd sense used to clear the carry holding bit 7, and
' bit 7 went out 0). In parity mode (8192 + 84: seven data bits, then the parity bit) 7 has three
' 1 bits, so the odd parity bit is 0: after the start bit three bits high, then five low (four
' data bits and the parity bit), then the stop bit. 1664 cycles a bit at 64 MHz (the mode's 104 µs).
DECLARE OPTIMISER_LEVEL = 1
DECLARE SERIAL_PARITY ODD
DIM DONE AS BYTE
HIGH PORTB.1
HIGH PORTB.2
SEROUT PORTB.1, 84, [255]
SEROUT PORTB.2, 8276, [7]
DONE = 1
' EXPECT DONE = 1
' EXPECT PIN RB1 = Z 0 1 0 1
' EXPECT PIN RB1 CYCLES = * * * 1664
' EXPECT PIN RB2 = Z 0 1 0 1 0 1
' EXPECT PIN RB2 CYCLES = * * * 1664 4992 8320
