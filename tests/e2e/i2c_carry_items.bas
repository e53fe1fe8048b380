' The carry after a bus write that went through is clear, whatever its last item: a STR array
' (its loop's compare left the carry set, and the stop that ends the transfer kept it), a number
' item, a STRING variable, quoted text, a value. BUSOUT (RB6/RB7 through SDA_PIN/SCL_PIN), I2COUT
' on the same pins and HBUSOUT (the MSSP, RC4/RC3) against gpsim's 24C02 models with pull-ups;
' each write is read back, and PP4 bit 0 follows the carry. Guards beside every array and string.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup psda
' E2E-GPSIM module load pullup pscl
' E2E-GPSIM module load I2C-EEPROM2k ee
' E2E-GPSIM node sda
' E2E-GPSIM node scl
' E2E-GPSIM attach sda portb6 ee.SDA psda.pin
' E2E-GPSIM attach scl portb7 ee.SCL pscl.pin
' E2E-GPSIM module load pullup hsda
' E2E-GPSIM module load pullup hscl
' E2E-GPSIM module load I2C-EEPROM2k eh
' E2E-GPSIM node sda2
' E2E-GPSIM node scl2
' E2E-GPSIM attach sda2 portc4 eh.SDA hsda.pin
' E2E-GPSIM attach scl2 portc3 eh.SCL hscl.pin
DECLARE SDA_PIN PORTB.6
DECLARE SCL_PIN PORTB.7
DIM G1 AS BYTE
DIM AR[3] AS BYTE
DIM G2 AS BYTE
DIM RD[3] AS BYTE
DIM G3 AS BYTE
DIM S AS STRING * 4
DIM G4 AS BYTE
DIM B AS BYTE
DIM C1 AS BYTE
DIM C2 AS BYTE
DIM C3 AS BYTE
DIM C4 AS BYTE
DIM C5 AS BYTE
DIM C6 AS BYTE
DIM C7 AS BYTE
DIM P1 AS BYTE
DIM X1 AS BYTE
DIM X2 AS BYTE
DIM X3 AS BYTE
DIM X4 AS BYTE
DIM X5 AS BYTE
DIM W6 AS WORD
G1 = 11 : G2 = 22 : G3 = 33 : G4 = 44
AR[0] = 7 : AR[1] = 8 : AR[2] = 9
RD[0] = 1 : RD[1] = 1 : RD[2] = 1
S = "pq"
B = 5
BUSOUT $A0, 16, [B, STR AR\3]
C1 = STATUS & 1
P1 = PP4 & 1
DELAYMS 6
BUSOUT $A0, 24, [B, DEC B]
C2 = STATUS & 1
DELAYMS 6
BUSOUT $A0, 32, [B, S]
C3 = STATUS & 1
DELAYMS 6
BUSOUT $A0, 40, [B, "k"]
C4 = STATUS & 1
DELAYMS 6
I2COUT PORTB.6, PORTB.7, $A0, 48, [B, STR AR\2]
C5 = STATUS & 1
DELAYMS 6
HBUSOUT $A0, 56, [B, STR AR\3]
C6 = STATUS & 1
DELAYMS 6
HBUSOUT $A0, 64, [B, DEC B]
C7 = STATUS & 1
DELAYMS 6
BUSOUT $A0, [17]
BUSIN $A0, [STR RD\3]
BUSOUT $A0, [25]
BUSIN $A0, [X1]
BUSOUT $A0, [33]
BUSIN $A0, [X2]
BUSOUT $A0, [41]
BUSIN $A0, [X3]
I2COUT 6, 7, $A0, [49]
I2CIN 6, 7, $A0, [X4]
X5 = HBUSIN $A0, 58
HBUSIN $A0, 64, [W6]
END
' EXPECT C1 = 0
' EXPECT P1 = 0
' EXPECT C2 = 0
' EXPECT C3 = 0
' EXPECT C4 = 0
' EXPECT C5 = 0
' EXPECT C6 = 0
' EXPECT C7 = 0
' EXPECT RD[0] = 7
' EXPECT RD[1] = 8
' EXPECT RD[2] = 9
' EXPECT X1 = 53
' EXPECT X2 = 112
' EXPECT X3 = 107
' EXPECT X4 = 7
' EXPECT X5 = 8
' EXPECT W6 = $0535
' EXPECT G1 = 11
' EXPECT G2 = 22
' EXPECT G3 = 33
' EXPECT G4 = 44
' EXPECT S = "pq"
