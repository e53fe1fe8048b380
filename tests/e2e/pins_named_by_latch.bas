' Input pins of the settings named by their latch or direction register are the pins themselves:
' RSIN_PIN LATB.3 reads RB3 (gpsim's usart module sends "Z", 90), SDA_PIN LATA.0 and SCL_PIN
' TRISA.1 carry BUSOUT and BUSIN to gpsim's 24C02 EEPROM model on RA0 and RA1. The library read
' the register named (RSIN gave 0, BUSIN 0 for 123) and found the TRIS 18 bytes above it.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM node nrx
' E2E-GPSIM attach nrx portb3 U1.TXPIN
' E2E-GPSIM U1.tx = 90
' E2E-GPSIM module load pullup psda
' E2E-GPSIM module load pullup pscl
' E2E-GPSIM module load I2C-EEPROM2k ee
' E2E-GPSIM node sda
' E2E-GPSIM node scl
' E2E-GPSIM attach sda porta0 ee.SDA psda.pin
' E2E-GPSIM attach scl porta1 ee.SCL pscl.pin
' E2E-CYCLES 40000000
DECLARE RSIN_PIN LATB.3
DECLARE SDA_PIN LATA.0
DECLARE SCL_PIN TRISA.1
DIM RX AS BYTE
DIM B AS BYTE
DIM C AS BYTE
RSIN RX
B = 123
BUSOUT $A0, 16, [B]
DELAYMS 10
BUSOUT $A0, [16]
BUSIN $A0, [C]
END
' EXPECT RX = 90
' EXPECT C = 123
