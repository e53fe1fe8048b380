' LCDWRITE on a KS0108 display declared 300 pixels tall (wiring as in glcd_ks0108.bas): the page
' is a word and the column a byte in GEN2. Page 2 from column 120 takes 1, 2, 3 into the right
' controller's columns 56-58. Page 258 writes nothing (as a byte it would be page 2 of the left
' controller), nor does page 8. From column 127 of page 7 only the first byte is written.
DECLARE LCD_TYPE GRAPHIC
DECLARE LCD_Y_RES 300
DECLARE LCD_DTPORT PORTB
DECLARE LCD_RSPIN PORTC.3
DECLARE LCD_RWPIN PORTC.0
DECLARE LCD_ENPIN PORTC.4
DECLARE LCD_CS1PIN PORTC.1
DECLARE LCD_CS2PIN PORTC.2
DIM DONE AS BYTE
DIM YW AS WORD
CLS
YW = 2
LCDWRITE YW, 120, [1, 2, 3]
YW = 258
LCDWRITE YW, 5, [7]
LCDWRITE 8, 0, [7]
LCDWRITE 7, 127, [4, 5]
DONE = 1
' EXPECT DONE = 1
' EXPECT GLCD R 2 56 = 1
' EXPECT GLCD R 2 57 = 2
' EXPECT GLCD R 2 58 = 3
' EXPECT GLCD R 2 59 = 0
' EXPECT GLCD R 7 63 = 4
' EXPECT GLCD L = 0
' EXPECT GLCD R 0 = 0
' EXPECT GLCD R 1 = 0
' EXPECT GLCD R 6 = 0
