' Pins by constant number, port bit, whole port, variable and expression, read back from the
' port registers after the run and from the pin log. Pins 0-7 are RB0-RB7, 8-15 RA0-RA7 (RA6 and
' RA7 are the oscillator's pins here, so the program keeps to 0-13).
DIM P AS BYTE
DIM W AS WORD
DIM D AS DWORD
HIGH 9
LOW 7
TOGGLE 3
TOGGLE 3
HIGH PORTB.6
OUTPUT 10
INPUT PORTC
OUTPUT PORTC.1
HIGH LATC.0
P = 0 : HIGH P
P = 8 : HIGH P
P = 13 : LOW P
INPUT P
W = 12 : OUTPUT W
P = 5 : TOGGLE P : TOGGLE P
P = 1 : HIGH P + 1
D = 4 : HIGH D
OUTPUT 11 : INPUT 11
' HIGH 9: RA1 an output, driven high
' EXPECT TRISA.1 = 0
' EXPECT PORTA.1 = 1
' (gpsim keeps LATA apart from writes to PORTA: the pin itself is what counts)
' EXPECT PIN RA1 = Z 0 1
' LOW 7
' EXPECT TRISB.7 = 0
' EXPECT LATB.7 = 0
' TOGGLE 3 twice: high, then low again, an output
' EXPECT PIN RB3 = Z 1 0
' EXPECT TRISB.3 = 0
' EXPECT PIN RB6 = Z 0 1
' EXPECT TRISA.2 = 0
' EXPECT TRISC = $FC
' EXPECT PIN RC0 = Z 0 1
' variable pins reach the same bits as the constants; the routines write the level first, so
' the pin goes from input straight to its level
' EXPECT PIN RB0 = Z 1
' EXPECT PIN RA0 = Z 1
' EXPECT PIN RA5 = Z 0 Z
' EXPECT LATA.5 = 0
' EXPECT TRISA.5 = 1
' EXPECT TRISA.4 = 0
' EXPECT PIN RB5 = Z 1 0
' EXPECT PIN RB2 = Z 1
' EXPECT PIN RB4 = Z 1
' EXPECT TRISA.3 = 1
' EXPECT PIN RA3 = Z 0 Z
