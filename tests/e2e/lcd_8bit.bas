' An HD44780 display on an 8-bit bus (data on PORTC, RS on RB2, EN on RB3), read back from the
' pins: the power-up bytes, the two-line function set 56, display on, entry mode, then "A".
DECLARE LCD_INTERFACE 8
DECLARE LCD_DTPORT PORTC
PRINT "A"
' EXPECT LCD8 = I33>240000 I33>80000 I33>1600 I38 IC I6 D41
