' The T6963 layout comes from the final settings whatever the order of the DECLARE lines: the
' text and graphic page counts are declared after the resolution and the font width (they used to
' be left out: a text area of 91 instead of 31). 240 x 64 pixels, the 8-wide font, 1 text page and
' 2 graphic pages: 30 columns, text area 31, graphic home 31 x 8 = 248, graphic area 61, graphic
' RAM up to 61 x 64 x 2 + 248 = 8056, so the character-generator RAM at 8192 (offset 4). The
' published constants hold the same values, also where they are read before the page lines.
' Pins as in toshiba_lcd.bas: the first PRINT initialises the controller (commands 64 to 67 with
' their addresses, 34 with the offset) and writes "A" at the text home.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup pu0
' E2E-GPSIM module load pullup pu1
' E2E-GPSIM node st0
' E2E-GPSIM node st1
' E2E-GPSIM attach st0 portb0 pu0.pin
' E2E-GPSIM attach st1 portb1 pu1.pin
DECLARE LCD_TYPE TOSHIBA
DECLARE LCD_X_RES 240
DECLARE LCD_FONT_WIDTH 8
DECLARE LCD_Y_RES 64
DIM EARLY AS BYTE
EARLY = __LCD_TEXT_AREA
DECLARE LCD_GRAPHIC_PAGES 2
DECLARE LCD_TEXT_PAGES 1
DECLARE LCD_CEPIN PORTC.0
DECLARE LCD_WRPIN PORTC.1
DECLARE LCD_RDPIN PORTC.2
DIM TA AS BYTE
DIM GA AS BYTE
DIM GH AS WORD
DIM EG AS WORD
DIM CG AS WORD
DIM CO AS BYTE
TA = __LCD_TEXT_AREA
GA = __LCD_GRAPHIC_AREA
GH = __LCD_GRAPHIC_HOME_ADDRESS
EG = __LCD_END_OF_GRAPHIC_RAM
CG = __LCD_CGRAM_HOME_ADDRESS
CO = __LCD_CGRAM_OFFSET
PRINT "A"
' EXPECT EARLY = 31
' EXPECT TA = 31
' EXPECT GA = 61
' EXPECT GH = 248
' EXPECT EG = 8056
' EXPECT CG = 8192
' EXPECT CO = 4
' EXPECT T6963 = D0 D0 C64 D31 D0 C65 D248 D0 C66 D61 D0 C67 D4 D0 C34 C128 C156 D0 D0 C36 D33 C192
