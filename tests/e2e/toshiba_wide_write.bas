' LCDWRITE on a T6963 of 256 x 256 pixels (8-wide font, wiring as in toshiba_lcd.bas): row and
' byte column are words. Text area 97, graphic home 3104, graphic area 33. Each byte is its
' address (command 36) and the byte with the data-write command 192.
' - Row 255, column 30 (the program's first display access): 3104 + 8415 + 30 = 11549 (D29 D45),
'   then 30 and 31 more: the column survives the controller's initialisation.
' - Row 300 and column 300 write nothing (taken as bytes they would be row 44 and column 44).
' - Row 1 from column 254: 254 and 255 are written (3391, D63 D13), the third byte's column 256
'   is not, where a byte column would have gone round to 0.
' - A long string from code memory at row 2: eight bytes from 3170 (D98 D12).
' - A WORD item at row 3, column 40: 232 and 3 at 3243 and 3244 (D171 D12).
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup pu0
' E2E-GPSIM module load pullup pu1
' E2E-GPSIM node st0
' E2E-GPSIM node st1
' E2E-GPSIM attach st0 portb0 pu0.pin
' E2E-GPSIM attach st1 portb1 pu1.pin
DECLARE LCD_TYPE TOSHIBA
DECLARE LCD_X_RES 256
DECLARE LCD_Y_RES 256
DECLARE LCD_FONT_WIDTH 8
DECLARE LCD_CEPIN PORTC.0
DECLARE LCD_WRPIN PORTC.1
DECLARE LCD_RDPIN PORTC.2
DIM DONE AS BYTE
DIM XW AS WORD
DIM YW AS WORD
DIM WV AS WORD
YW = 255
XW = 30
LCDWRITE YW, XW, [1, 2, 3]
LCDWRITE 300, 5, [7]
LCDWRITE 0, 300, [7]
XW = 254
LCDWRITE 1, XW, [1, 2, 3]
LCDWRITE 2, 0, ["ABCDEFGH"]
WV = 1000
LCDWRITE 3, 40, [WV]
DONE = 1
' EXPECT DONE = 1
' EXPECT T6963 = ... D0 D0 C36 D29 D45 C36 D1 C192 D30 D45 C36 D2 C192 D31 D45 C36 D3 C192 D63 D13 C36 D1 C192 D64 D13 C36 D2 C192 D98 D12 C36 D65 C192 D99 D12 C36 D66 C192 D100 D12 C36 D67 C192 D101 D12 C36 D68 C192 D102 D12 C36 D69 C192 D103 D12 C36 D70 C192 D104 D12 C36 D71 C192 D105 D12 C36 D72 C192 D171 D12 C36 D232 C192 D172 D12 C36 D3 C192
