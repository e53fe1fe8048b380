' POW's single operands are converted to FLOAT first and "-" negates the float: POW(2, -W) with
' the WORD W = 2 is 2 ^ -2.0, 0.25 (it was 2 ^ 65534.0, 3.4E38: the sign was taken in the WORD's
' width). "~" complements an integer variable in its own width before the conversion, as the
' complement moves do: ~B of the byte 2 is 253.0, ~W of the word 2 and ~D of the dword 2 are
' -3.0, ~T of the bit 1 is 254.0, ~2 is -3.0. A floating constant keeps its sign (POW(-2.5, 2) is
' 6.25). The base the same way: POW of a negative base takes the sign of a whole exponent.
' Values worked out beside each line.
DIM B AS BYTE
DIM W AS WORD
DIM D AS DWORD
DIM T AS BIT
DIM A[3] AS BYTE
DIM WA[3] AS WORD
DIM G AS FLOAT
DIM I AS BYTE
DIM Z AS BYTE
DIM K AS BYTE
DIM R1 AS FLOAT
DIM R2 AS FLOAT
DIM R3 AS FLOAT
DIM R4 AS FLOAT
DIM R5 AS FLOAT
DIM R6 AS FLOAT
DIM R7 AS FLOAT
DIM R8 AS FLOAT
DIM R9 AS FLOAT
DIM R10 AS FLOAT
DIM R11 AS FLOAT
DIM R12 AS FLOAT
DIM R13 AS FLOAT
DIM R14 AS FLOAT
DIM R15 AS FLOAT
DIM R16 AS FLOAT
DIM R17 AS FLOAT
DIM R18 AS FLOAT
DIM R19 AS FLOAT
DIM R20 AS FLOAT
DIM R21 AS FLOAT
DIM R22 AS FLOAT
DIM R23 AS FLOAT
DIM R24 AS FLOAT
DIM R25 AS FLOAT
DIM R26 AS FLOAT
DIM R27 AS FLOAT
DIM R28 AS FLOAT
DIM R29 AS FLOAT
B = 2
W = 2
D = 2
T = 1
A[1] = 2
WA[1] = 2
G = 2.0
I = 1
R1 = POW(2, -W)
R2 = POW(2, -B)
R3 = POW(2, -D)
R4 = POW(2, -T)
R5 = POW(2, -A[1])
R6 = POW(2, -WA[I])
R7 = POW(2, -G)
R8 = POW(2, -2)
R9 = POW(2, -2.0)
R10 = POW(2, ~W)
R11 = POW(2, ~D)
R12 = POW(1.01, ~B)
R13 = POW(1.001, ~T)
R14 = POW(2, ~2)
R15 = POW(-W, 2)
R16 = POW(-B, 3)
R17 = POW(-G, 3)
R18 = POW(-A[1], 2)
R19 = POW(-2.5, 2)
R20 = POW(~W, 2)
R21 = POW(G, 3)
R22 = POW W, 2
R23 = POW(2, -(W))
R24 = POW((W), 3)
R25 = POW(2, -W) + 1
R26 = POW(-B, 1.0)
R27 = POW(1 / 2, 2)
R28 = POW(2, -W) : Z = 5
R29 = POW(2, W + 1)
K = 0
IF POW(2, -W) < 0.3 THEN K = 1
END
' EXPECT R1 = 0.25 ~ 0.00001
' EXPECT R2 = 0.25 ~ 0.00001
' EXPECT R3 = 0.25 ~ 0.00001
' EXPECT R4 = 0.5 ~ 0.00001
' EXPECT R5 = 0.25 ~ 0.00001
' EXPECT R6 = 0.25 ~ 0.00001
' EXPECT R7 = 0.25 ~ 0.00001
' EXPECT R8 = 0.25 ~ 0.00001
' EXPECT R9 = 0.25 ~ 0.00001
' EXPECT R10 = 0.125 ~ 0.00001
' EXPECT R11 = 0.125 ~ 0.00001
' EXPECT R12 = 12.3967421 ~ 0.01
' EXPECT R13 = 1.2890082 ~ 0.001
' EXPECT R14 = 0.125 ~ 0.00001
' EXPECT R15 = 4.0 ~ 0.0001
' EXPECT R16 = -8.0 ~ 0.0001
' EXPECT R17 = -8.0 ~ 0.0001
' EXPECT R18 = 4.0 ~ 0.0001
' EXPECT R19 = 6.25 ~ 0.0001
' EXPECT R20 = 9.0 ~ 0.0001
' EXPECT R21 = 8.0 ~ 0.0001
' EXPECT R22 = 4.0 ~ 0.0001
' EXPECT R23 = 0.25 ~ 0.00001
' EXPECT R24 = 8.0 ~ 0.0001
' EXPECT R25 = 1.25 ~ 0.00001
' EXPECT R26 = -2.0 ~ 0.0001
' EXPECT R27 = 0.25 ~ 0.00001
' EXPECT R28 = 0.25 ~ 0.00001
' EXPECT Z = 5
' EXPECT R29 = 8.0 ~ 0.0001
' EXPECT K = 1
