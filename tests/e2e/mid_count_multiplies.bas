' MID$ whose count multiplies: MID$'s start waits in PRODL while the count is worked out, and the
' count's multiplication wrote its product there (MID$(T, 3, (WA[I] * 2)) gave "defg": the start
' became 4). The held-resource record now stops such a compile, and the count keeps PROD.
DIM WA[4] AS WORD
DIM I AS BYTE
DIM G1 AS BYTE
DIM S AS STRING * 12
DIM G2 AS BYTE
DIM S2 AS STRING * 12
DIM S3 AS STRING * 12
DIM T AS STRING * 12
G1 = 11 : G2 = 22
T = "abcdefgh"
I = 1
WA[1] = 2
S = MID$(T, 3, (WA[I] * 2))
S2 = MID$(T, (WA[I] * 2), (WA[I] * 2)) + "!"
S3 = LEFT$(T, WA[I] * 3)
STOP
' EXPECT S = "cdef"
' EXPECT S2 = "defg!"
' EXPECT S3 = "abcdef"
' EXPECT G1 = 11
' EXPECT G2 = 22
