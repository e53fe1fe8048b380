' FLOAT_DISPLAY_TYPE LARGE prints a zero whose sign bit is set (-F of 0.0, SIN of 0.0) without a
' sign, as the standard form does.
DECLARE FLOAT_DISPLAY_TYPE LARGE
DIM Z AS FLOAT
DIM G AS FLOAT
DIM S1 AS STRING * 12
DIM S2 AS STRING * 12
DIM S3 AS STRING * 12
Z = 0.0
G = -Z
S1 = STR$(DEC2 G)
G = SIN(Z)
S2 = STR$(DEC2 G)
G = -1.5
S3 = STR$(DEC2 G)
END
' EXPECT S1 = "0.00"
' EXPECT S2 = "0.00"
' EXPECT S3 = "-1.50"
