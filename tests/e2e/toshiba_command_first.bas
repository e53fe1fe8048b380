' TOSHIBA_COMMAND as the program's first display statement sets the T6963 up first, as PRINT, CLS
' and CURSOR do (wiring as in toshiba_lcd.bas; 240 x 64, 8-wide font, one text and one graphic
' page): the initialisation (text home 0, text area 31, graphic home 248, graphic area 31, offset
' 2, OR mode, text and graphics on, the pointer at the text home), then the command's parameter
' bytes and the command. Before, the command went out while the control lines were still inputs
' and never reached the controller. With guards before and after the array.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup pu0
' E2E-GPSIM module load pullup pu1
' E2E-GPSIM node st0
' E2E-GPSIM node st1
' E2E-GPSIM attach st0 portb0 pu0.pin
' E2E-GPSIM attach st1 portb1 pu1.pin
DECLARE LCD_TYPE TOSHIBA
DECLARE LCD_X_RES 240
DECLARE LCD_Y_RES 64
DECLARE LCD_FONT_WIDTH 8
DECLARE LCD_TEXT_PAGES 1
DECLARE LCD_GRAPHIC_PAGES 1
DECLARE LCD_CEPIN PORTC.0
DECLARE LCD_WRPIN PORTC.1
DECLARE LCD_RDPIN PORTC.2
DIM G1 AS BYTE
DIM AR[2] AS BYTE
DIM G2 AS WORD
DIM C AS BYTE
G1 = 77 : G2 = 4321 : AR[0] = 5 : AR[1] = 6
C = 152
TOSHIBA_COMMAND 36, WORD 300
TOSHIBA_COMMAND C
TOSHIBA_COMMAND 144, AR[1]
PRINT "A"
' EXPECT G1 = 77
' EXPECT G2 = 4321
' EXPECT AR[0] = 5
' EXPECT AR[1] = 6
' EXPECT T6963 = D0 D0 C64 D31 D0 C65 D248 D0 C66 D31 D0 C67 D2 D0 C34 C128 C156 D0 D0 C36 D44 D1 C36 C152 D6 C144 D33 C192
