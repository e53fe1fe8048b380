' LINE and CIRCLE on a T6963 of 256 columns (LCD_X_RES 256, 8-wide font, wiring as in
' toshiba_lcd.bas): x is a word. A graphic line is 33 bytes from the graphic home 776, so the
' points (254,1) and (255,1) are both byte 840 (D72 D3 C36), with the bit-set commands 249 and
' 248. The circle round x = 300 lies wholly beyond the last column and draws nothing: its points
' do not wrap round to the left edge, so the line's transfers stay the last ones.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup pu0
' E2E-GPSIM module load pullup pu1
' E2E-GPSIM node st0
' E2E-GPSIM node st1
' E2E-GPSIM attach st0 portb0 pu0.pin
' E2E-GPSIM attach st1 portb1 pu1.pin
DECLARE LCD_TYPE TOSHIBA
DECLARE LCD_X_RES 256
DECLARE LCD_Y_RES 64
DECLARE LCD_FONT_WIDTH 8
DECLARE LCD_CEPIN PORTC.0
DECLARE LCD_WRPIN PORTC.1
DECLARE LCD_RDPIN PORTC.2
DIM DONE AS BYTE
DIM X AS WORD
X = 254
LINE 1, X, 1, 255, 1
CIRCLE 1, 300, 10, 44
DONE = 1
' EXPECT DONE = 1
' EXPECT T6963 = ... D72 D3 C36 C249 D72 D3 C36 C248
