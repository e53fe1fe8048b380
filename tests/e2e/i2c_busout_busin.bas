' The software I2C master against gpsim's 24C02 EEPROM model, SDA on RA0 and SCL on RA1, both
' lines pulled up: BUSOUT writes, BUSIN reads back. A byte, a word, STR forms of four bytes (the
' last one read with the "2" entry), a word-array element. The model does not take a bit-banged
' repeated start, so each read sets the address with a write of its own and reads after a stop
' and a start. A control byte no slave answers ($B0) comes back not acknowledged: the carry and
' PP4 bit 0 are set, the transfer is stopped and the rest of the statement sends nothing; the
' next transfer to the EEPROM works again.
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
DIM NACK4 AS BYTE
DIM AFTER AS BYTE
DIM Q AS BYTE
DIM D0 AS BYTE
DIM D1 AS BYTE
DIM D2 AS BYTE
DIM D3 AS BYTE
DIM WA1 AS WORD
B = 123
BUSOUT $A0, 16, [B]
DELAYMS 10
BUSOUT $A0, [16]
BUSIN $A0, [C]
W = $1234
BUSOUT $A0, 20, [W, 99]
DELAYMS 10
BUSOUT $A0, [20]
BUSIN $A0, [W2, Q]
SRC[0] = 5 : SRC[1] = 6 : SRC[2] = 7 : SRC[3] = 8
BUSOUT $A0, 32, [STR SRC]
DELAYMS 10
BUSOUT $A0, [32]
BUSIN $A0, [STR DST\4]
BUSOUT $A0, [20]
BUSIN $A0, [WA[1]]
D0 = DST[0] : D1 = DST[1] : D2 = DST[2] : D3 = DST[3] : WA1 = WA[1]
BUSOUT $B0, 0, [1]
NACK = STATUS & 1
NACK4 = PP4 & 1
BUSOUT $A0, [16]
BUSIN $A0, [AFTER]
END
' EXPECT C = 123
' EXPECT W2 = $1234
' EXPECT Q = 99
' EXPECT D0 = 5
' EXPECT D1 = 6
' EXPECT D2 = 7
' EXPECT D3 = 8
' EXPECT WA1 = $1234
' EXPECT NACK = 1
' EXPECT NACK4 = 1
' EXPECT PP4.0 = 0
' EXPECT AFTER = 123
