' I2COUT and I2CIN with the pins named in the statement (RB4 data, RB5 clock) against gpsim's
' 24C02 EEPROM model: the address 300 goes out as 1 then 44, so the EEPROM stores 44 at address
' 1 and the data byte at address 2 (reads set their address with a write of their own: gpsim's
' model does not take a bit-banged repeated start). A control byte no slave answers returns the carry set.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup psda
' E2E-GPSIM module load pullup pscl
' E2E-GPSIM module load I2C-EEPROM2k ee
' E2E-GPSIM node sda
' E2E-GPSIM node scl
' E2E-GPSIM attach sda portb4 ee.SDA psda.pin
' E2E-GPSIM attach scl portb5 ee.SCL pscl.pin
DIM X AS BYTE
DIM Y AS BYTE
DIM W AS WORD
DIM NACK AS BYTE
DIM DP AS BYTE
I2COUT PORTB.4, PORTB.5, $A0, 300, [7]
DELAYMS 10
I2COUT PORTB.4, PORTB.5, $A0, [1]
I2CIN PORTB.4, PORTB.5, $A0, [X, Y]
DP = 4
I2COUT DP, 5, $A0, 20, [$1234]
DELAYMS 10
I2COUT DP, 5, $A0, [20]
I2CIN DP, 5, $A0, [W]
I2COUT PORTB.4, PORTB.5, $B0, 0, [1]
NACK = STATUS & 1
END
' EXPECT X = 44
' EXPECT Y = 7
' EXPECT W = $1234
' EXPECT NACK = 1
