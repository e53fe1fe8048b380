' LCDWRITE on a KS0108 display declared 320 pixels wide (wiring as in glcd_ks0108.bas): the column
' is a word. From column 126 the bytes 1 and 2 land in the right controller's columns 62 and 63;
' the third, at column 128, lies beyond the driver's columns and is not written. Column 300 and
' column 256 write nothing: taken as a byte they would have been the left controller's columns 44
' and 0. 1000 at column 64 is 232 and 3 at the right controller's columns 0 and 1; a long string
' goes through the code-memory routine from column 10 of page 5, and from column 124 of page 6
' only its first four bytes reach the display. Page 9 is off the display.
DECLARE LCD_TYPE GRAPHIC
DECLARE LCD_X_RES 320
DECLARE LCD_DTPORT PORTB
DECLARE LCD_RSPIN PORTC.3
DECLARE LCD_RWPIN PORTC.0
DECLARE LCD_ENPIN PORTC.4
DECLARE LCD_CS1PIN PORTC.1
DECLARE LCD_CS2PIN PORTC.2
DIM DONE AS BYTE
DIM XW AS WORD
CLS
XW = 126
LCDWRITE 2, XW, [1, 2, 3]
LCDWRITE 3, 300, [5]
XW = 256
LCDWRITE 7, XW, [9]
XW = 64
LCDWRITE 4, XW, [1000]
LCDWRITE 5, 10, ["abcdefgh"]
LCDWRITE 6, 124, ["ABCDEFGH"]
LCDWRITE 9, 10, [9]
DONE = 1
' EXPECT DONE = 1
' EXPECT GLCD R 2 61 = 0
' EXPECT GLCD R 2 62 = 1
' EXPECT GLCD R 2 63 = 2
' EXPECT GLCD R 4 0 = 232
' EXPECT GLCD R 4 1 = 3
' EXPECT GLCD L 5 10 = 97
' EXPECT GLCD L 5 17 = 104
' EXPECT GLCD L 5 18 = 0
' EXPECT GLCD R 6 59 = 0
' EXPECT GLCD R 6 60 = 65
' EXPECT GLCD R 6 63 = 68
' EXPECT GLCD L 2 = 0
' EXPECT GLCD L 3 = 0
' EXPECT GLCD L 6 = 0
' EXPECT GLCD L 7 = 0
' EXPECT GLCD R 3 = 0
' EXPECT GLCD R 7 = 0
' EXPECT GLCD R 1 = 0
