' ADIN with an 8-bit result: the converter left-justifies, so ADRESH alone is the reading (2.5 V
' reads 127); the declared conversion clock reaches ADCON2.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup vsrc
' E2E-GPSIM vsrc.voltage = 2.5
' E2E-GPSIM node na0
' E2E-GPSIM attach na0 porta0 vsrc.pin
DECLARE ADIN_RES = 8
DECLARE ADIN_TAD = 64_FOSC
DECLARE ADIN_STIME = 1000
DIM R8 AS BYTE
DIM RW AS WORD
ADCON1 = $0E
ADCON2 = $80
R8 = ADIN 0
RW = ADIN 0
END
' EXPECT R8 = 127
' EXPECT RW = 127
' EXPECT ADCON2 = 6
