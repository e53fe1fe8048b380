' CLS and CLS TEXT on a small Toshiba T6963 layout (16 x 8 pixels, 8-wide font: text area 7,
' graphic home 7, graphic area 3, graphic RAM up to 31, CGRAM offset 1), pins as in
' toshiba_lcd.bas. CLS clears the graphic area first (24 zero bytes from 7), then the text (7 zero
' bytes from 0), and leaves the pointer at the text home, so the next PRINT writes the top-left
' cell. A user-defined character from code memory (eight CDATA bytes through c@studg) and from the
' data EEPROM (e@strudg) after the pointer was set for code 33: 2048 + 8.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup pu0
' E2E-GPSIM module load pullup pu1
' E2E-GPSIM node st0
' E2E-GPSIM node st1
' E2E-GPSIM attach st0 portb0 pu0.pin
' E2E-GPSIM attach st1 portb1 pu1.pin
DECLARE LCD_TYPE TOSHIBA
DECLARE LCD_X_RES 16
DECLARE LCD_Y_RES 8
DECLARE LCD_FONT_WIDTH 8
DECLARE LCD_CEPIN PORTC.0
DECLARE LCD_WRPIN PORTC.1
DECLARE LCD_RDPIN PORTC.2
EE1 EDATA 11, 12, 13, 14, 15, 16, 17, 18
GOTO MAIN
PAT: CDATA 21, 22, 23, 24, 25, 26, 27, 28
MAIN:
CLS
PRINT "A"
CLS TEXT
TOSHIBA_UDG 33, [PAT]
TOSHIBA_UDG 33, [ESTR EE1]
' EXPECT T6963 = D0 D0 C64 D7 D0 C65 D7 D0 C66 D3 D0 C67 D1 D0 C34 C128 C156 D0 D0 C36 D7 D0 C36 (D0 C192)*24 D0 D0 C36 D0 D0 C36 (D0 C192)*7 D0 D0 C36 D33 C192 D0 D0 C36 (D0 C192)*7 D0 D0 C36 D8 D8 C36 D21 C192 D22 C192 D23 C192 D24 C192 D25 C192 D26 C192 D27 C192 D28 C192 D8 D8 C36 D11 C192 D12 C192 D13 C192 D14 C192 D15 C192 D16 C192 D17 C192 D18 C192
