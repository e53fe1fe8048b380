' Number items in a bus send list: BUSOUT with DEC and HEX items to gpsim's 24C02 model (SDA on RA0,
' SCL on RA1, pulled up), read back byte by byte. The number routines divide their digits out of
' PP0/PP0H, which such a program declares through its items alone (nothing else here uses them).
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup psda
' E2E-GPSIM module load pullup pscl
' E2E-GPSIM module load I2C-EEPROM2k ee
' E2E-GPSIM node sda
' E2E-GPSIM node scl
' E2E-GPSIM attach sda porta0 ee.SDA psda.pin
' E2E-GPSIM attach scl porta1 ee.SCL pscl.pin
DIM W AS WORD
DIM B AS BYTE
DIM D0 AS BYTE
DIM D1 AS BYTE
DIM D2 AS BYTE
DIM D3 AS BYTE
DIM D4 AS BYTE
DIM D5 AS BYTE
DIM D6 AS BYTE
DIM T AS WORD
W = 1234
B = 171
BUSOUT $A0, 16, [DEC W, HEX B, "."]
FOR T = 1 TO 20000 : NEXT   ' the write time, without DELAYMS (whose routine declares PP0)
BUSOUT $A0, [16]
BUSIN $A0, [D0, D1, D2, D3, D4, D5, D6]
END
' EXPECT D0 = 49
' EXPECT D1 = 50
' EXPECT D2 = 51
' EXPECT D3 = 52
' EXPECT D4 = 65
' EXPECT D5 = 66
' EXPECT D6 = 46
' EXPECT W = 1234
