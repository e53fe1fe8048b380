' PRINT of a string from code memory (CSTR) and one from the data EEPROM (ESTR) on an HD44780
' display (4-bit bus, RS on RB2, EN on RB3, data on RB4-RB7), read back from the pins.
EE1 EDATA "Yo", 0, 0
GOTO MAIN
MSG: CDATA "Hi", 0
MAIN:
PRINT CSTR MSG, ESTR EE1
' EXPECT LCD4 = I3>240000 I3>80000 I3>1600 I2 I2 I8 I0 IC I0 I6 D4 D8 D6 D9 D5 D9 D6 DF
