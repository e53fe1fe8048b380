' The software I2C master against gpsim's 24C02 EEPROM model, SDA on RA0 and SCL on RA1, both
' lines pulled up: BUSOUT writes, BUSIN reads back. A byte, a word, STR forms of four bytes (the
' last one read with the "2" entry), a word-array element and a constant address. A control byte
' no slave answers ($B0) comes back not acknowledged: the carry and PP4 bit 0 are set and the bus
' is stopped, and the next transfer to the EEPROM works again.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup psda
' E2E-GPSIM module load pullup pscl
' E2E-GPSIM module load I2C-EEPROM2k ee
' E2E-GPSIM node sda
' E2E-GPSIM node scl
' E2E-GPSIM attach sda porta0 ee.SDA psda.pin
' E2E-GPSIM attach scl porta1 ee.SCL pscl.pin
DIM B AS BYTE
DIM C AS BYTE
DIM W AS WORD
DIM W2 AS WORD
DIM SRC[4] AS BYTE
DIM DST[4] AS BYTE
DIM WA[3] AS WORD
DIM NACK AS BYTE
DIM AFTER AS BYTE
DIM Q AS BYTE
B = 123
BUSOUT $A0, 16, [B]
DELAYMS 10
BUSIN $A0, 16, [C]
W = $1234
BUSOUT $A0, 20, [W, 99]
DELAYMS 10
BUSIN $A0, 20, [W2, Q]
SRC[0] = 5 : SRC[1] = 6 : SRC[2] = 7 : SRC[3] = 8
BUSOUT $A0, 32, [STR SRC]
DELAYMS 10
BUSIN $A0, 32, [STR DST\4]
BUSIN $A0, 20, [WA[1]]
BUSOUT $B0, 0, [1]
NACK = STATUS & 1
BUSIN $A0, 16, [AFTER]
END
' EXPECT C = 123
' EXPECT W2 = $1234
' EXPECT Q = 99
' EXPECT DST[0] = 5
' EXPECT DST[1] = 6
' EXPECT DST[2] = 7
' EXPECT DST[3] = 8
' EXPECT WA[1] = $1234
' EXPECT NACK = 1
' EXPECT PP4.0 = 0
' EXPECT AFTER = 123
