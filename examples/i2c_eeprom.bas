' Keep data in an I2C EEPROM: write bytes and a word, read them back.
'
' A 24C02 serial EEPROM (256 bytes) hangs on the I2C bus: SDA on RC4 and SCL on RC3, each line
' pulled up to 5 V with a resistor (4.7 kOhm). BUSOUT sends a control byte ($A0: a 24Cxx at
' address 0, writing), the memory address and the data; BUSIN reads from the address set by a
' BUSOUT of the address alone. An EEPROM needs up to 10 ms to store what it was sent.
'
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup psda
' E2E-GPSIM module load pullup pscl
' E2E-GPSIM module load I2C-EEPROM2k ee
' E2E-GPSIM node sda
' E2E-GPSIM node scl
' E2E-GPSIM attach sda portc4 ee.SDA psda.pin
' E2E-GPSIM attach scl portc3 ee.SCL pscl.pin
DECLARE SDA_PIN PORTC.4
DECLARE SCL_PIN PORTC.3

DIM SETTING AS BYTE
DIM TOTAL AS WORD
DIM BACK_SETTING AS BYTE
DIM BACK_TOTAL AS WORD

SETTING = 42
TOTAL = 12345
BUSOUT $A0, 0, [SETTING, TOTAL]   ' address 0: one byte, then the word, low byte first
DELAYMS 10                        ' let the EEPROM write

BUSOUT $A0, [0]                   ' set the read address back to 0
BUSIN $A0, [BACK_SETTING, BACK_TOTAL]
END

' EXPECT BACK_SETTING = 42
' EXPECT BACK_TOTAL = 12345
