' I2COUT and I2CIN after a statement that leaves FSR1 loaded (a POP of a WORD): the pin routines
' reach the pins' registers through FSR1, and every path through them loads FSR1L itself (the
' data and clock routines used to skip that load when the port's address byte was 255, keeping
' the carry with an Incfsz, so the code verifier found FSR1 read as the caller left it). Against
' gpsim's 24C02 model on RB6 (data) and RB7 (clock) with pull-ups; a guard beside every array.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup psda
' E2E-GPSIM module load pullup pscl
' E2E-GPSIM module load I2C-EEPROM2k ee
' E2E-GPSIM node sda
' E2E-GPSIM node scl
' E2E-GPSIM attach sda portb6 ee.SDA psda.pin
' E2E-GPSIM attach scl portb7 ee.SCL pscl.pin
DECLARE STACK_SIZE = 16
DIM W3 AS WORD
DIM G1 AS WORD
DIM AR[4] AS BYTE
DIM G2 AS WORD
DIM X AS BYTE
DIM Y AS BYTE
DIM W AS WORD
DIM OK AS BYTE
DIM NACK AS BYTE
G1 = $5A5A : G2 = $A5A5
AR[0] = 1 : AR[1] = 2 : AR[2] = 3 : AR[3] = 4
W3 = $1234
PUSH W3
POP W3
I2COUT PORTB.6, PORTB.7, $A0, 40, [W3, 9, STR AR\2]
OK = STATUS & 1
DELAYMS 6
PUSH W3
POP W3
I2COUT 6, 7, $A0, [40]
I2CIN PORTB.6, PORTB.7, $A0, [W, X, STR AR\2]
PUSH W3
POP W3
I2CWRITE PORTB.6, PORTB.7, $B0, 0, [1]
NACK = STATUS & 1
PUSH W3
POP W3
I2COUT 6, 7, $A0, [42]
I2CIN 6, 7, $A0, [Y]
END
' EXPECT W3 = $1234
' EXPECT W = $1234
' EXPECT X = 9
' EXPECT Y = 9
' EXPECT AR[0] = 1
' EXPECT AR[1] = 2
' EXPECT AR[2] = 3
' EXPECT AR[3] = 4
' EXPECT OK = 0
' EXPECT NACK = 1
' EXPECT G1 = $5A5A
' EXPECT G2 = $A5A5
