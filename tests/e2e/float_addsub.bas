' Float "+" and "-" through the run-time routines: floats with floats, with constants and with
' BYTE, WORD, DWORD and BIT variables on either side, results into FLOAT, BYTE, WORD, DWORD and
' BIT, INC and DEC of a FLOAT, and a loop that sums steps of 0.5. FLOAT results are checked in IF
' and through the integers they convert back to (only whole values, so rounding plays no part),
' and read directly by the EXPECT lines written as reals.
DIM F1 AS FLOAT
DIM F2 AS FLOAT
DIM F3 AS FLOAT
DIM F4 AS FLOAT
DIM FX AS FLOAT
DIM FS AS FLOAT
DIM B1 AS BYTE
DIM W1 AS WORD
DIM D1 AS DWORD
DIM T1 AS BIT
DIM I AS BYTE
DIM R1 AS WORD
DIM R2 AS WORD
DIM BR AS BYTE
DIM WR AS WORD
DIM DR AS DWORD
DIM DN AS DWORD
DIM DS AS DWORD
DIM DI AS DWORD
DIM TR AS BIT
DIM TS AS BIT
DIM WC AS WORD
F1 = 2.5
F2 = 1.25
F3 = 3
F4 = 4
B1 = 10
W1 = 1000
D1 = 100000
T1 = 1
R1 = 0
R2 = 0
FX = F1 + F2
IF FX = 3.75 THEN R1 = R1 + 1
FX = F1 - F2
IF FX = 1.25 THEN R1 = R1 + 2
FX = B1 + F1
IF FX = 12.5 THEN R1 = R1 + 4
FX = F1 - B1
IF FX = -7.5 THEN R1 = R1 + 8
FX = W1 - F2
IF FX = 998.75 THEN R1 = R1 + 16
FX = F2 + D1
IF FX = 100001.25 THEN R1 = R1 + 32
FX = T1 + F1
IF FX = 3.5 THEN R1 = R1 + 64
FX = F1 - T1
IF FX = 1.5 THEN R1 = R1 + 128
FX = F1 + 0.5
IF FX = 3 THEN R1 = R1 + 256
FX = 10 - F1
IF FX = 7.5 THEN R1 = R1 + 512
FX = 0 - F1
IF FX = -2.5 THEN R1 = R1 + 1024
FX = F1 - 0.25
IF FX = 2.25 THEN R1 = R1 + 2048
FX = 1.5 + B1
IF FX = 11.5 THEN R2 = R2 + 1
FX = W1 - 0.5
IF FX = 999.5 THEN R2 = R2 + 2
FX = 0.5 - D1
IF FX = -99999.5 THEN R2 = R2 + 4
FX = T1 + 0.75
IF FX = 1.75 THEN R2 = R2 + 8
FX = F2 - F1
IF FX = -1.25 THEN R2 = R2 + 16
BR = F3 + F4
WR = W1 + F4
DR = D1 - F4
DN = F3 - D1
TR = F3 - 2
TS = F4 + F4
WC = 7 + F3
INC F1
DI = F1 + F1
DEC F2
DEC F2
IF F2 = -0.75 THEN R2 = R2 + 32
FS = 0
FOR I = 1 TO 10
    FS = FS + 0.5
NEXT
DS = FS
' EXPECT R1 = 4095
' EXPECT R2 = 63
' EXPECT BR = 7
' EXPECT WR = 1004
' EXPECT DR = 99996
' EXPECT DN = -99997
' EXPECT TR = 1
' EXPECT TS = 0
' EXPECT WC = 10
' EXPECT DI = 7
' EXPECT DS = 5
' EXPECT FS = 5.0
' EXPECT F1 = 3.5
' EXPECT F2 = -0.75
' EXPECT FX = -1.25
