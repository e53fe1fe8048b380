' SEROUT with its pin as a number and a HEX item, in a program that never enables interrupts:
' sro@x puts the port byte c@pin found into FSR0L and, plus 18, its TRIS register into FSR1L.
' That sum was taken as any byte of the SFR page, and the library code at 0x08 as a handler.
' VERIFIER FINDS NOTHING
DIM B AS BYTE
B = 171
SEROUT 2, 84, [HEX2 B]
END
' EXPECT B = 171
