' A STRING variable shorter than its size goes out on the bus statements up to its terminating
' zero and no further: BUSOUT (RA0/RA1) and HBUSOUT (the MSSP on RC4/RC3) each write "AB" over
' four bytes of "UUUU" in their own 24C02 model, and the two bytes after "AB" must still read "U".
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup psda
' E2E-GPSIM module load pullup pscl
' E2E-GPSIM module load I2C-EEPROM2k ee
' E2E-GPSIM node sda
' E2E-GPSIM node scl
' E2E-GPSIM attach sda porta0 ee.SDA psda.pin
' E2E-GPSIM attach scl porta1 ee.SCL pscl.pin
' E2E-GPSIM module load pullup hsda
' E2E-GPSIM module load pullup hscl
' E2E-GPSIM module load I2C-EEPROM2k eh
' E2E-GPSIM node sda2
' E2E-GPSIM node scl2
' E2E-GPSIM attach sda2 portc4 eh.SDA hsda.pin
' E2E-GPSIM attach scl2 portc3 eh.SCL hscl.pin
DIM T AS STRING * 8
DIM U[4] AS BYTE
DIM R[4] AS BYTE
DIM H[4] AS BYTE
DIM R0 AS BYTE
DIM R1 AS BYTE
DIM R2 AS BYTE
DIM R3 AS BYTE
DIM H0 AS BYTE
DIM H1 AS BYTE
DIM H2 AS BYTE
DIM H3 AS BYTE
U[0] = "U" : U[1] = "U" : U[2] = "U" : U[3] = "U"
T = "AB"
BUSOUT $A0, 40, [STR U\4]
DELAYMS 10
BUSOUT $A0, 40, [T]
DELAYMS 10
BUSOUT $A0, [40]
BUSIN $A0, [STR R\4]
HBUSOUT $A0, 40, [STR U\4]
DELAYMS 10
HBUSOUT $A0, 40, [T]
DELAYMS 10
HBUSOUT $A0, [40]
HBUSIN $A0, [STR H\4]
R0 = R[0] : R1 = R[1] : R2 = R[2] : R3 = R[3]
H0 = H[0] : H1 = H[1] : H2 = H[2] : H3 = H[3]
END
' EXPECT R0 = 65
' EXPECT R1 = 66
' EXPECT R2 = 85
' EXPECT R3 = 85
' EXPECT H0 = 65
' EXPECT H1 = 66
' EXPECT H2 = 85
' EXPECT H3 = 85
