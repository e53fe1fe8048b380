' HIGHLOW_TRIS_REVERSE: HIGH and LOW write the level first and the direction after it, so the pin
' goes from input straight to its level; without it the direction comes first (pins_sfr.bas).
DECLARE HIGHLOW_TRIS_REVERSE ON
HIGH PORTB.1
HIGH 9
LOW PORTB
' EXPECT PIN RB1 = Z 1 0
' EXPECT PIN RA1 = Z 1
' EXPECT PIN RB2 = Z 0
' EXPECT TRISB = 0
' EXPECT TRISA.1 = 0
