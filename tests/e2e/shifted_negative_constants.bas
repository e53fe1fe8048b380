' A constant expression that folds negative is a negative constant whichever operator made it:
' -5 << 5 is -160, as 0 - 160 and -5 * 32 are (read unsigned it was 4294967136: a FLOAT took
' 4294967136.0 and a DWORD compared with it as the number it was), and ~5 alone is -6 (a
' comparison took it as 5, the complement dropped). `>>` shifts zeros in: -320 >> 1 is positive,
' and a count of 0 leaves the value. A BYTE or WORD ordered against such a constant is refused
' (E77: see the messages test); = compares its two's complement.
DIM W AS WORD
DIM D AS DWORD
DIM F AS FLOAT
DIM DR AS DWORD
DIM DZ AS DWORD
DIM WS AS WORD
DIM DSUM AS DWORD
DIM WEQ AS BYTE
DIM WNOT AS BYTE
DIM DEQ AS BYTE
DIM DLT AS BYTE
DIM DGT AS BYTE
DIM DNOT AS BYTE
DIM DBR AS BYTE
D = -5 << 5
F = -5 << 5
WS = -5 << 5
DR = -320 >> 1
DZ = -5 >> 0
DSUM = (-5 << 5) + 0
W = 65376
IF W = (-5 << 5) THEN WEQ = 1
W = 65530
IF W = ~5 THEN WNOT = 1
IF D = (-5 << 5) THEN DEQ = 1
IF D < (-5 << 4) THEN DLT = 1
IF D > (-5 << 6) THEN DGT = 1
IF D < ~158 THEN DNOT = 1
IF D = (-160) THEN DBR = 1
END
' EXPECT D = -160
' EXPECT F = -160.0
' EXPECT WS = 65376
' EXPECT DR = 2147483488
' EXPECT DZ = -5
' EXPECT DSUM = -160
' EXPECT WEQ = 1
' EXPECT WNOT = 1
' EXPECT DEQ = 1
' EXPECT DLT = 1
' EXPECT DGT = 1
' EXPECT DNOT = 1
' EXPECT DBR = 1
