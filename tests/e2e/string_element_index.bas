' A string item (and the STR$ item of STR and STRN) whose value is an array element at a run-time index: the string assignment points
' FSR0 at its next character, and the element's load moves FSR0 to the element. The load must give
' FSR0 back, or the digits go over the array and the string stays empty. Each array keeps its own
' values (checked below), so a write into it shows.
DIM COL[4] AS BYTE
DIM WC[4] AS WORD
DIM BIG[150] AS WORD
DIM AR[4] AS BYTE
DIM CH[3] AS BYTE
DIM AB[8] AS BYTE
DIM AN[8] AS BYTE
DIM K AS BYTE
DIM I AS BYTE
DIM S AS STRING * 10
DIM S1 AS STRING * 10
DIM S2 AS STRING * 10
DIM S3 AS STRING * 10
DIM S4 AS STRING * 10
DIM S5 AS STRING * 10
DIM S6 AS STRING * 10
DIM S7 AS STRING * 10
DIM S8 AS STRING * 10
DIM S9 AS STRING * 10
DIM S10 AS STRING * 10
DIM S11 AS STRING * 10
DIM S12 AS STRING * 10
DIM S13 AS STRING * 10
DIM S14 AS STRING * 10
COL[0] = 5 : COL[1] = 6 : COL[2] = 171 : COL[3] = 8
WC[0] = 500 : WC[1] = 600 : WC[2] = 700 : WC[3] = 800
AR[0] = 1 : AR[1] = 2 : AR[2] = 3 : AR[3] = 4
BIG[140] = 2
CH[0] = 65 : CH[1] = 66 : CH[2] = 67
S = "HELLO"
K = 2
I = 1
S1 = STR$(DEC COL[K])
S2 = STR$(DEC WC[K])
S3 = STR$(HEX2 COL[K])
S4 = STR$(DEC (COL[K] + 1))
S5 = "n" + STR$(DEC COL[K])
WREG = 3
S6 = STR$(DEC COL[WREG])
S7 = LEFT$(S, AR[I])
S8 = RIGHT$(S, AR[K])
S9 = MID$(S, AR[I], AR[I])
K = 140
S10 = MID$(S, BIG[K], AR[I])
K = 2
S11 = STR$(DEC COL[K]) + "x" + STR$(DEC WC[I])
S12 = STR$(DEC COL[2])
S13 = CH[I] + "-" + CH[K]
S14 = STR$(DEC WC[K]) + LEFT$(S, AR[I])
STR AB = STR$(DEC COL[K])
STRN AN = STR$(DEC WC[I])
END
' EXPECT S1 = "171"
' EXPECT S2 = "700"
' EXPECT S3 = "AB"
' EXPECT S4 = "172"
' EXPECT S5 = "n171"
' EXPECT S6 = "8"
' EXPECT S7 = "HE"
' EXPECT S8 = "LLO"
' EXPECT S9 = "EL"
' EXPECT S10 = "EL"
' EXPECT S11 = "171x600"
' EXPECT S12 = "171"
' EXPECT S13 = "B-C"
' EXPECT S14 = "700HE"
' EXPECT AB = "171"
' EXPECT AN = "600"
' EXPECT S = "HELLO"
' EXPECT COL[0] = 5
' EXPECT COL[1] = 6
' EXPECT COL[2] = 171
' EXPECT COL[3] = 8
' EXPECT WC[0] = 500
' EXPECT WC[1] = 600
' EXPECT WC[2] = 700
' EXPECT WC[3] = 800
' EXPECT AR[0] = 1
' EXPECT AR[1] = 2
' EXPECT AR[2] = 3
' EXPECT AR[3] = 4
' EXPECT CH[0] = 65
' EXPECT CH[1] = 66
' EXPECT CH[2] = 67
' EXPECT BIG[140] = 2
