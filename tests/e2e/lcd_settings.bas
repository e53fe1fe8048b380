' The LCD settings on an HD44780 display read back from the pins: one line (function set 32), no
' wait after a data byte (the second character follows the first within 50 us), and a longer wait
' after the home instruction (LCD_COMMANDUS 5000 at 64 MHz: 80,000 cycles).
DECLARE LCD_LINES 1
DECLARE LCD_DATAUS 0
DECLARE LCD_COMMANDUS 5000
PRINT "AB"
PRINT $FE, 2
PRINT "C"
' EXPECT LCD4 = I3>240000 I3>80000 I3>1600 I2 I2 I0 I0 IC I0 I6 D4 D1 D4<800 D2 I0 I2 D4>80000 D3
