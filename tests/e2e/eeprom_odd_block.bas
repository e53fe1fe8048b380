' The EEPROM the HEX presets is the EEPROM the run starts with: a block of odd length keeps its
' last byte (gpsim's own load drops it; the runner sets every EEPROM byte of the HEX itself).
DIM A AS BYTE
DIM B AS BYTE
DIM C AS BYTE
DIM E AS BYTE
GOTO MAIN
EE1 EDATA 11, 22, 33
EE2 EDATA 44, 55, 66, 77
MAIN:
A = EREAD EE1
B = EREAD EE1 + 2
C = EREAD EE2
E = EREAD EE2 + 3             ' the seventh byte, the last of the HEX's EEPROM
END
' EXPECT A = 11
' EXPECT B = 33
' EXPECT C = 44
' EXPECT E = 77
