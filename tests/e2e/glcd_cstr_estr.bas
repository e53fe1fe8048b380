' CSTR, a bare label and ESTR on the KS0108 (wiring as in glcd_ks0108.bas): each text goes
' character by character through the display's print routine, so "A" from code memory and from the
' EEPROM draws the same six FONT columns as a quoted "A" (126, 17, 17, 17, 126, 0) on pages 0 to 2.
DECLARE LCD_TYPE GRAPHIC
DECLARE LCD_DTPORT PORTB
DECLARE LCD_RSPIN PORTC.3
DECLARE LCD_RWPIN PORTC.0
DECLARE LCD_ENPIN PORTC.4
DECLARE LCD_CS1PIN PORTC.1
DECLARE LCD_CS2PIN PORTC.2
DECLARE INTERNAL_FONT 1
GOTO MAIN
EE1 EDATA "A", 0
FONT: CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 0, 0, 0, 0, 0, 0
CDATA 126, 17, 17, 17, 126, 0
MAIN:
DIM DONE AS BYTE
CLS
PRINT AT 0, 0, CSTR MSG
PRINT AT 1, 0, MSG
PRINT AT 2, 0, ESTR EE1
DONE = 1
STOP
MSG: CDATA "A", 0
' EXPECT DONE = 1

' EXPECT GLCD L 0 0 = 126
' EXPECT GLCD L 0 1 = 17
' EXPECT GLCD L 0 4 = 126
' EXPECT GLCD L 1 0 = 126
' EXPECT GLCD L 1 2 = 17
' EXPECT GLCD L 2 0 = 126
' EXPECT GLCD L 2 3 = 17
' EXPECT GLCD L 2 6 = 0
