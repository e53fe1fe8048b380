' A KS0108 display declared 320 pixels wide (wiring as in glcd_ks0108.bas): LINE, BOX and CIRCLE
' take x as a word and walk in words. The line from (120,0) to (300,0) sets bit 0 of columns
' 120-127 (the right controller's 56-63); its points from 128 on lie beyond the driver's columns,
' and those from 256 on no longer wrap round to the left edge, which stays clear. The box round
' x = 290 reaches down to column 250 only, the circle round 300 not at all. PLOT takes x as a
' word too: x = 100 sets bit 3 of the right controller's column 36, x = 300 changes nothing (it
' used to be read from W, where the word's high byte was left). LCDREAD 1, 100 addresses page 1
' and the right controller's column 36 (I185, I100) before it reads.
' LCDWRITE takes its column as a word too. From column 126 the bytes 1 and 2 land in the right
' controller's columns 62 and 63; the third, at column 128, is not written. Columns 300 and 256
' write nothing: taken as a byte they would have been the left controller's columns 44 and 0.
' 1000 at column 64 is 232 and 3 at the right controller's columns 0 and 1; a long string goes
' through the code-memory routine from column 74 of page 5, and from column 124 of page 6 only
' its first four bytes reach the display. Page 9 is off the display.
DECLARE LCD_TYPE GRAPHIC
DECLARE LCD_X_RES 320
DECLARE LCD_DTPORT PORTB
DECLARE LCD_RSPIN PORTC.3
DECLARE LCD_RWPIN PORTC.0
DECLARE LCD_ENPIN PORTC.4
DECLARE LCD_CS1PIN PORTC.1
DECLARE LCD_CS2PIN PORTC.2
DIM DONE AS BYTE
DIM XE AS WORD
DIM XP AS WORD
DIM RD AS BYTE
CLS
XE = 300
LINE 1, 120, 0, XE, 0
BOX 1, 290, 30, 40
CIRCLE 1, 300, 40, 20
XP = 100
PLOT 3, XP
XP = 300
PLOT 2, XP
XP = 126
LCDWRITE 2, XP, [1, 2, 3]
LCDWRITE 3, 300, [5]
XP = 256
LCDWRITE 7, XP, [9]
XP = 64
LCDWRITE 4, XP, [1000]
LCDWRITE 5, 74, ["abcdefgh"]
LCDWRITE 6, 124, ["ABCDEFGH"]
LCDWRITE 9, 10, [9]
XP = 100
RD = LCDREAD 1, XP
DONE = 1
' EXPECT DONE = 1
' EXPECT GLCD R 0 55 = 0
' EXPECT GLCD R 0 56 = 1
' EXPECT GLCD R 0 63 = 1
' EXPECT GLCD R 0 36 = 8
' EXPECT GLCD = ... R:I185 R:I100 R:I100 R:I100
' EXPECT GLCD L = 0
' EXPECT GLCD R 1 = 0
' EXPECT GLCD R 2 61 = 0
' EXPECT GLCD R 2 62 = 1
' EXPECT GLCD R 2 63 = 2
' EXPECT GLCD R 3 = 0
' EXPECT GLCD R 4 0 = 232
' EXPECT GLCD R 4 1 = 3
' EXPECT GLCD R 4 2 = 0
' EXPECT GLCD R 5 10 = 97
' EXPECT GLCD R 5 17 = 104
' EXPECT GLCD R 5 18 = 0
' EXPECT GLCD R 6 59 = 0
' EXPECT GLCD R 6 60 = 65
' EXPECT GLCD R 6 63 = 68
' EXPECT GLCD R 7 = 0
