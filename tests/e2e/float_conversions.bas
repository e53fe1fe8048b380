' FLOAT to integer and back at the edges the run-time routines define: with rounding on, a magnitude
' from 0.5 to 1 gives +-1 as every other value rounds half away from zero, below 0.5 it gives 0;
' with rounding off the fraction is cut. From 2^24 on, an integer keeps its top 24 bits, with
' rounding on raised by the first bit below them.
DIM F AS FLOAT
DIM B1 AS BYTE
DIM B2 AS BYTE
DIM B3 AS BYTE
DIM B4 AS BYTE
DIM B5 AS BYTE
DIM D AS DWORD
DIM D1 AS DWORD
DIM D2 AS DWORD
DIM F1 AS FLOAT
DIM F2 AS FLOAT
DIM F3 AS FLOAT
DIM F4 AS FLOAT
DIM F5 AS FLOAT
DIM F6 AS FLOAT
DIM F7 AS FLOAT
' Rounding is on by default.
F = 0.7 : B1 = F
F = -0.7 : D1 = F
F = 0.5 : B2 = F
F = 1.5 : B3 = F
D = 16777217 : F1 = D
D = 33554435 : F2 = D
D = 16777471 : F3 = D
D = 16777472 : F4 = D
D = -16777471 : F7 = D
DECLARE FLOAT_ROUNDING = OFF
F = 0.7 : B4 = F
F = -0.999 : D2 = F
F = 1.5 : B5 = F
D = 16777471 : F5 = D
D = 2147483647 : F6 = D
END
' EXPECT B1 = 1
' EXPECT D1 = -1
' EXPECT B2 = 1
' EXPECT B3 = 2
' EXPECT F1 = 16777216.0
' EXPECT F2 = 33554432.0
' EXPECT F3 = 16777472.0
' EXPECT F4 = 16777472.0
' EXPECT F7 = -16777472.0
' EXPECT B4 = 0
' EXPECT D2 = 0
' EXPECT B5 = 1
' EXPECT F5 = 16777470.0
' EXPECT F6 = 2147483520.0
