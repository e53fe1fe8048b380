' A Toshiba T6963 display on pins of ports A to C, read back from the pin log: the data bus on
' PORTB, C/D on RA0, CE, WR and RD on RC0-RC2. Status bits 0 and 1 are pulled up, so every status
' read finds the controller ready. 240 x 128 pixels with the 8-wide font: text area 91 bytes a
' line, graphic home 1456, graphic area 31, the character-generator RAM at 6144 (offset 3).
' The first PRINT initialises the controller (commands 64 to 67 with their addresses, 34, 128,
' 156, then the pointer at the text home) and writes "A" as the cell 33 with the command 192.
' TOSHIBA_COMMAND: a constant above 255 goes as two bytes, BYTE keeps its low byte, a WORD
' variable without a cast its low byte, WORD a byte variable as two. CURSOR 1, 2 points at
' 1 x 91 + 2. TOSHIBA_UDG 160 points at 6144 + (160 - 32) x 8 and writes its eight bytes.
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
DECLARE LCD_FONT_WIDTH 8
DECLARE LCD_CEPIN PORTC.0
DECLARE LCD_WRPIN PORTC.1
DECLARE LCD_RDPIN PORTC.2
DIM C AS BYTE
DIM WV AS WORD
PRINT "A"
C = 33
TOSHIBA_COMMAND C, 300
TOSHIBA_COMMAND 144
TOSHIBA_COMMAND 36, BYTE 300
WV = 513
TOSHIBA_COMMAND 36, WV
TOSHIBA_COMMAND 36, WORD C
CURSOR 1, 2
PRINT "BC"
TOSHIBA_UDG 160, [1, 2, 3, 4, 5, 6, 7, 8]
' EXPECT T6963 = D0 D0 C64 D91 D0 C65 D176 D5 C66 D31 D0 C67 D3 D0 C34 C128 C156 D0 D0 C36 D33 C192 D44 D1 C33 C144 D44 C36 D1 C36 D33 D0 C36 D93 D0 C36 D34 C192 D35 C192 D0 D28 C36 D1 C192 D2 C192 D3 C192 D4 C192 D5 C192 D6 C192 D7 C192 D8 C192
