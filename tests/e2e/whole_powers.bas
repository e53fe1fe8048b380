' POW with a variable operand and a whole exponent: a power of whole numbers that a FLOAT holds
' comes out exact (the library's e^(y ln x) gave POW(2, W) of W = 20 as 1048577 in a DWORD and
' POW(2, -W) of W = 2 as 0.24999997). The exponent's sign, a negative base, a FLOAT base, a base
' below 1 to a negative power, a power of two up to 2^127, and powers beyond a FLOAT's 24 bits
' (3^16, the nearest FLOAT) each worked by hand. A fractional exponent still takes e^(y ln x).
DIM B3 AS BYTE
DIM B7 AS BYTE
DIM B10 AS BYTE
DIM W2 AS WORD
DIM W3 AS WORD
DIM W6 AS WORD
DIM W8 AS WORD
DIM W15 AS WORD
DIM W16 AS WORD
DIM W20 AS WORD
DIM W24 AS WORD
DIM W100 AS WORD
DIM W127 AS WORD
DIM W4095 AS WORD
DIM D AS DWORD
DIM G AS FLOAT
DIM H AS FLOAT
DIM D1 AS DWORD
DIM D2 AS DWORD
DIM D3 AS DWORD
DIM D4 AS DWORD
DIM D5 AS DWORD
DIM D6 AS DWORD
DIM D7 AS DWORD
DIM WR AS WORD
DIM F1 AS FLOAT
DIM F2 AS FLOAT
DIM F3 AS FLOAT
DIM F4 AS FLOAT
DIM F5 AS FLOAT
DIM F6 AS FLOAT
DIM F7 AS FLOAT
DIM F8 AS FLOAT
DIM F9 AS FLOAT
DIM F10 AS FLOAT
DIM F11 AS FLOAT
DIM F12 AS FLOAT
DIM F13 AS FLOAT
DIM K1 AS BYTE
DIM K2 AS BYTE
B3 = 3
B7 = 7
B10 = 10
W2 = 2
W3 = 3
W6 = 6
W8 = 8
W15 = 15
W16 = 16
W20 = 20
W24 = 24
W100 = 100
W127 = 127
W4095 = 4095
D = 5
G = 1.5
H = 0.5
D1 = POW(2, W20)              ' 1048576
D2 = POW(B10, W6)             ' 1000000
D3 = POW(2, W24)              ' 16777216
D4 = POW(W4095, 2)            ' 16769025
D5 = POW(B7, W8)              ' 5764801
D6 = POW(3, W16)              ' 43046721 is no FLOAT: the nearest, 43046720
D7 = POW(D, B10)              ' 9765625
WR = POW(B10, 4)              ' 10000
F1 = POW(2, -W2)              ' 0.25
F2 = POW(3, W15)              ' 14348907
F3 = POW(-3, B3)              ' -27
F4 = POW(G, W8)               ' 6561 / 256 = 25.62890625
F5 = POW(H, -W127)            ' 2^127
F6 = POW(2, W100)             ' 2^100
F7 = POW(4, -W3)              ' 0.015625
F8 = POW(10, -W2)             ' the FLOAT nearest 0.01
F9 = POW(-G, W3)              ' -3.375
F10 = POW(G, 0 * W2)          ' 1
F11 = POW(-2, -W3)            ' -0.125
F12 = POW(2, W2 / 4)          ' worked as a FLOAT: 2 ^ 0.5 by e^(y ln x)
F13 = POW(4, H)               ' e^(0.5 ln 4): 2 within the library's steps
K1 = 0
K2 = 0
IF POW(2, W20) = 1048576 THEN K1 = 1
IF POW(2, -W2) = 0.25 THEN K2 = 1
END
' EXPECT D1 = 1048576
' EXPECT D2 = 1000000
' EXPECT D3 = 16777216
' EXPECT D4 = 16769025
' EXPECT D5 = 5764801
' EXPECT D6 = 43046720
' EXPECT D7 = 9765625
' EXPECT WR = 10000
' EXPECT F1 = 0.25 ~ 0
' EXPECT F2 = 14348907.0 ~ 0
' EXPECT F3 = -27.0 ~ 0
' EXPECT F4 = 25.62890625 ~ 0
' EXPECT F5 = 170141183460469231731687303715884105728.0 ~ 0
' EXPECT F6 = 1267650600228229401496703205376.0 ~ 0
' EXPECT F7 = 0.015625 ~ 0
' EXPECT F8 = 0.00999999977648258 ~ 1e-12
' EXPECT F9 = -3.375 ~ 0
' EXPECT F10 = 1.0 ~ 0
' EXPECT F11 = -0.125 ~ 0
' EXPECT F12 = 1.4142136 ~ 0.0000003
' EXPECT F13 = 2.0 ~ 0.00001
' EXPECT K1 = 1
' EXPECT K2 = 1
