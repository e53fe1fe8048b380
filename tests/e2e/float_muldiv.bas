' Float "*" and "/": powers of two on the exponent byte alone (a zero stays zero), other
' constants, floats, BYTE, WORD and BIT operands through "FPM@32" and "FPD@32", integers divided
' in float (the fraction kept), constants folded, a float over the constant 0 (zero and the
' division-by-zero flag, 8, beside the rounding's 64 and the setting's 128), and integer "*" and "/"
' with a fractional constant computed in float.
DIM F AS FLOAT
DIM G AS FLOAT
DIM G2 AS FLOAT
DIM G3 AS FLOAT
DIM G4 AS FLOAT
DIM G5 AS FLOAT
DIM G6 AS FLOAT
DIM G7 AS FLOAT
DIM G8 AS FLOAT
DIM G9 AS FLOAT
DIM GA AS FLOAT
DIM GB AS FLOAT
DIM GC AS FLOAT
DIM GD AS FLOAT
DIM Z AS FLOAT
DIM ZR AS FLOAT
DIM H AS FLOAT
DIM B AS BYTE
DIM B1 AS BYTE
DIM B2 AS BYTE
DIM W AS WORD
DIM W1 AS WORD
DIM W2 AS WORD
DIM WR AS WORD
DIM T0 AS BIT
DIM T AS BIT
DIM T2 AS BIT
F = 3.0
G = F * 8
G2 = F / 16
G3 = F * 3
G4 = 2.5 * 4
B1 = 7
B2 = 2
G5 = B1 / B2
W1 = 65535
W2 = 65535
G6 = W1 * W2
B = 10
B = B * 1.5
W = 1000
W = W / 2.5
G7 = F * 0.5
G8 = F * 0.25
G9 = F / 0.5
H = -1.5
GA = H * F
GB = F / H
GC = W1 / F
WR = F * B1
Z = 0.0
ZR = Z * 8
T0 = 1
T = 1
T2 = 1
GD = T * 1.5
H = H * 2
F = F / 0
END
' EXPECT G = 24.0
' EXPECT G2 = 0.1875
' EXPECT G3 = 9.0
' EXPECT G4 = 10.0
' EXPECT G5 = 3.5
' EXPECT G6 = 4294836225.0
' EXPECT B = 15
' EXPECT W = 400
' EXPECT G7 = 1.5
' EXPECT G8 = 0.75
' EXPECT G9 = 6.0
' EXPECT GA = -4.5
' EXPECT GB = -2.0
' EXPECT GC = 21845.0
' EXPECT WR = 21
' EXPECT ZR = 0.0
' EXPECT GD = 1.5
' EXPECT H = -3.0
' EXPECT F = 0.0
' EXPECT _FP_FLAGS = 200
