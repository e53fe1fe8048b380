' ADIN at the default 10-bit width: AN0 held at 2.5 V by a gpsim voltage source reads 511 (the
' result right-justified); the reading into every target kind, as a statement and inside an
' expression.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup vsrc
' E2E-GPSIM vsrc.voltage = 2.5
' E2E-GPSIM node na0
' E2E-GPSIM attach na0 porta0 vsrc.pin
DIM R10 AS WORD
DIM RB AS BYTE
DIM RD AS DWORD
DIM RF AS FLOAT
DIM RE AS WORD
DIM RS AS WORD
DIM WA[4] AS WORD
DIM RA AS WORD
DIM CH AS BYTE
' AN0 analogue (the simulated chip selects its analogue pins through ADCON1)
ADCON1 = $0E
R10 = ADIN 0
RB = ADIN 0
RD = ADIN 0
RF = ADIN 0
CH = 0
RE = ADIN CH + 1 - 1
RS = 1 + ADIN CH
ADIN 0, WA[2]
RA = WA[2]
END
' EXPECT R10 = 511
' EXPECT RB = 255
' EXPECT RD = 511
' EXPECT RF = 511.0
' EXPECT RE = 511
' EXPECT RS = 512
' EXPECT RA = 511
' EXPECT ADCON2.7 = 1
