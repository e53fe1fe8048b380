' The MSSP master (SCL on RC3, SDA on RC4) against gpsim's 24C02 EEPROM model with pull-ups:
' HBUSOUT writes a byte, a word and four bytes of an array, HBUSIN and its function form read
' them back, the STR item's last byte with the "2" entry (not acknowledged, then the stop).
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup psda
' E2E-GPSIM module load pullup pscl
' E2E-GPSIM module load I2C-EEPROM2k ee
' E2E-GPSIM node sda
' E2E-GPSIM node scl
' E2E-GPSIM attach sda portc4 ee.SDA psda.pin
' E2E-GPSIM attach scl portc3 ee.SCL pscl.pin
DIM B AS BYTE
DIM C AS BYTE
DIM F AS BYTE
DIM W AS WORD
DIM W2 AS WORD
DIM SRC[4] AS BYTE
DIM DST[4] AS BYTE
DIM OK AS BYTE
DIM D0 AS BYTE
DIM D1 AS BYTE
DIM D2 AS BYTE
DIM D3 AS BYTE
B = 77
HBUSOUT $A0, 16, [B]
DELAYMS 10
HBUSIN $A0, 16, [C]
W = $BEEF
HBUSOUT $A0, 40, [W]
DELAYMS 10
HBUSIN $A0, 40, [W2]
SRC[0] = 9 : SRC[1] = 8 : SRC[2] = 7 : SRC[3] = 6
HBUSOUT $A0, 48, [STR SRC]
DELAYMS 10
HBUSIN $A0, 48, [STR DST]
D0 = DST[0] : D1 = DST[1] : D2 = DST[2] : D3 = DST[3]
F = HBUSIN $A0, 16
OK = STATUS & 1
END
' EXPECT C = 77
' EXPECT W2 = $BEEF
' EXPECT D0 = 9
' EXPECT D1 = 8
' EXPECT D2 = 7
' EXPECT D3 = 6
' EXPECT F = 77
' EXPECT OK = 0
' EXPECT PP4.0 = 0
