' A bit set in PORTA beside the oscillator's pins (BSF PORTA,5, a read-modify-write) goes into
' LATA as the chip writes it: the runner's replay of the port writes read it as 0 (gpsim logs the
' write as 0x?0), while the program itself read LATA as 32.
DIM X AS BYTE
DIM Y AS BYTE
TRISA = $FF
PORTA.5 = 1
X = LATA
TRISB = 0
PORTB = 6
Y = LATB
END
' EXPECT X = 32
' EXPECT LATA = 32
' EXPECT Y = 6
' EXPECT LATB = 6
