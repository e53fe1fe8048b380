' PRINT on a KS0108 after statements that move the controllers' address (wiring as in
' glcd_ks0108.bas; the bus pulled up on RB0 and RB5, so a read of the display gives 33): each
' character is drawn at the text position, the page of the last CURSOR or CLS and the column after
' the last character, whatever page LCDWRITE, PLOT, UNPLOT, LCDREAD or PIXEL left a controller on.
' Before, the characters landed on the page the other statement had selected ("AB" after LCDWRITE
' 6, 0 went to page 6), and a character crossing to the right controller took its page from there.
' With guards before and after the array and the string.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup pu0
' E2E-GPSIM node st0
' E2E-GPSIM attach st0 portb0 pu0.pin
' E2E-GPSIM module load pullup pu5
' E2E-GPSIM node st5
' E2E-GPSIM attach st5 portb5 pu5.pin
DECLARE LCD_TYPE GRAPHIC
DECLARE LCD_DTPORT PORTB
DECLARE LCD_RSPIN PORTC.3
DECLARE LCD_RWPIN PORTC.0
DECLARE LCD_ENPIN PORTC.4
DECLARE LCD_CS1PIN PORTC.1
DECLARE LCD_CS2PIN PORTC.2
DECLARE INTERNAL_FONT 1
DIM G1 AS WORD
DIM AR[3] AS BYTE
DIM G2 AS BYTE
DIM ST AS STRING * 4
DIM G3 AS WORD
DIM RD AS BYTE
DIM PX AS BYTE
G1 = 4660 : G2 = 171 : G3 = 22136
AR[0] = 65 : AR[1] = 66 : AR[2] = 0
ST = "BA"
CLS
PRINT "A"
LCDWRITE 6, 0, [11]
PRINT "B"
CURSOR 2, 10
PRINT "A"
PLOT 42, 100
PRINT "B"
UNPLOT 63, 70
RD = LCDREAD 7, 0
PX = PIXEL 5, 3
PRINT STR AR
CURSOR 3, 19
PRINT ST
END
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
CDATA 1, 2, 3, 4, 5, 6
CDATA 16, 32, 64, 128, 7, 9
' EXPECT G1 = 4660
' EXPECT G2 = 171
' EXPECT G3 = 22136
' EXPECT AR[0] = 65
' EXPECT AR[1] = 66
' EXPECT AR[2] = 0
' EXPECT ST = "BA"
' EXPECT RD = 33
' EXPECT PX = 1
' EXPECT GLCD L 0 = 1 2 3 4 5 6 16 32 64 128 7 9 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
' EXPECT GLCD L 6 = 11 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
' EXPECT GLCD L 2 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 2 3 4
' EXPECT GLCD R 2 = 5 6 16 32 64 128 7 9 1 2 3 4 5 6 16 32 64 128 7 9 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
' EXPECT GLCD R 5 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 37 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
' EXPECT GLCD R 7 6 = 33
' EXPECT GLCD R 3 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 16 32 64 128 7 9 1 2 3 4 5 6 0 0
' EXPECT GLCD L 1 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
