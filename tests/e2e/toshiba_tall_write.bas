' LCDWRITE on a T6963 of 240 x 256 pixels (8-wide font, wiring as in toshiba_lcd.bas): the row is a
' word, the byte column a byte in GEN2. Graphic home 2912, graphic area 31. Row 300 writes nothing
' (as a byte it would be row 44); row 200 from column 10 is 2912 + 6200 + 10 = 9122 (D162 D35) and
' the next byte's address one more: the column survives the controller's initialisation, which
' the first byte written starts.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup pu0
' E2E-GPSIM module load pullup pu1
' E2E-GPSIM node st0
' E2E-GPSIM node st1
' E2E-GPSIM attach st0 portb0 pu0.pin
' E2E-GPSIM attach st1 portb1 pu1.pin
DECLARE LCD_TYPE TOSHIBA
DECLARE LCD_X_RES 240
DECLARE LCD_Y_RES 256
DECLARE LCD_FONT_WIDTH 8
DECLARE LCD_CEPIN PORTC.0
DECLARE LCD_WRPIN PORTC.1
DECLARE LCD_RDPIN PORTC.2
DIM DONE AS BYTE
DIM YW AS WORD
YW = 300
LCDWRITE YW, 5, [7]
YW = 200
LCDWRITE YW, 10, [1, 2]
DONE = 1
' EXPECT DONE = 1
' EXPECT T6963 = D0 D0 C64 D91 D0 C65 D96 D11 C66 D31 D0 C67 D6 D0 C34 C128 C156 D0 D0 C36 D162 D35 C36 D1 C192 D163 D35 C36 D2 C192
