' A FLOAT printed with DEC shows its own value to the places asked for. One unit in the last
' place is added first, so that 12.345 (held as 12.3449993) prints as written, but only where
' that unit is smaller than the last place printed: 65538.0, whose units are 1/128, printed
' 65538.007, 8388607.0 with one place 8388607.5 and 1.0 with eight places 1.00000011.
DIM F AS FLOAT
DIM D AS DWORD
DIM S1 AS STRING * 20
DIM S2 AS STRING * 20
DIM S3 AS STRING * 20
DIM S4 AS STRING * 20
DIM S5 AS STRING * 20
DIM S6 AS STRING * 20
DIM S7 AS STRING * 20
DIM S8 AS STRING * 20
F = 65538.0
S1 = STR$(DEC F)
D = 65538
F = D
S2 = STR$(DEC1 F)
F = 12.345
S3 = STR$(DEC F)
S4 = STR$(DEC5 F)
F = 1.0
S5 = STR$(DEC8 F)
F = 8388607.0
S6 = STR$(DEC1 F)
F = 0.1
S7 = STR$(DEC8 F)
F = -123456.789
S8 = STR$(DEC F)
END
' EXPECT S1 = "65538.000"
' EXPECT S2 = "65538.0"
' EXPECT S3 = "12.345"
' EXPECT S4 = "12.34500"
' EXPECT S5 = "1.00000000"
' EXPECT S6 = "8388607.0"
' EXPECT S7 = "0.10000000"
' EXPECT S8 = "-123456.789"
