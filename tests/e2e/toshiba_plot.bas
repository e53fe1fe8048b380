' PLOT and LINE through the T6963 driver (wiring as in toshiba_lcd.bas), 240 x 128 with the 6-wide
' font: a graphic line is 41 bytes from the graphic home 1936. A point is the address of its byte
' (home + y x 41 + x / 6) with the command 36, then the bit-set command 248 + (5 - x mod 6): PLOT 0, 7
' is byte 1937 with 252; LINE (0,1)-(2,1) is byte 1977 with 253, 252, 251. LCDWRITE of a long
' string goes through the code-memory routine: eight bytes from 1936 + 41 + 3 = 1980, each its
' address and the byte with the data-write command 192.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup pu0
' E2E-GPSIM module load pullup pu1
' E2E-GPSIM node st0
' E2E-GPSIM node st1
' E2E-GPSIM attach st0 portb0 pu0.pin
' E2E-GPSIM attach st1 portb1 pu1.pin
DECLARE LCD_TYPE TOSHIBA
DECLARE LCD_X_RES 240
DECLARE LCD_Y_RES 128
DECLARE LCD_FONT_WIDTH 6
DECLARE LCD_CEPIN PORTC.0
DECLARE LCD_WRPIN PORTC.1
DECLARE LCD_RDPIN PORTC.2
DIM DONE AS BYTE
PLOT 0, 7
LINE 1, 0, 1, 2, 1
LCDWRITE 1, 3, ["abcdefgh"]
DONE = 1
' EXPECT DONE = 1
' EXPECT T6963 = ... D145 D7 C36 C252 D185 D7 C36 C253 D185 D7 C36 C252 D185 D7 C36 C251 D188 D7 C36 D97 C192 D189 D7 C36 D98 C192 D190 D7 C36 D99 C192 D191 D7 C36 D100 C192 D192 D7 C36 D101 C192 D193 D7 C36 D102 C192 D194 D7 C36 D103 C192 D195 D7 C36 D104 C192
