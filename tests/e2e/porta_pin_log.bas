' HIGH 12 and HIGH 13 drive RA4 and RA5 (BSF PORTA,4 and PORTA,5): gpsim logs those writes with a
' "?" digit beside the oscillator's pins, and the e2e runner read the pins' states as 0 though
' the program reads the latch back as 16 and 48. The runner takes the bit the BSF or BCF writes.
DIM B AS BYTE
DIM B2 AS BYTE
DIM B3 AS BYTE
HIGH 12
B = LATA
HIGH 13
B2 = LATA
LOW 12
B3 = LATA
' EXPECT B = 16
' EXPECT B2 = 48
' EXPECT B3 = 32
' EXPECT LATA.4 = 0
' EXPECT LATA.5 = 1
' EXPECT PIN RA4 = Z 0 1 0
' EXPECT PIN RA5 = Z 0 1
