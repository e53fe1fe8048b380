' Every write into a STRING stays inside it: a guard byte declared at the address just past a
' STRING * 5 keeps its value through copies, substrings, counts of 0 and 200, an empty source and
' a number longer than the string.
DIM S AS STRING * 5 AT $300
DIM GUARD AS BYTE AT $306
DIM T AS STRING * 20
DIM E AS STRING * 5
DIM D AS DWORD
DIM S1 AS STRING * 20
DIM S2 AS STRING * 20
DIM S3 AS STRING * 20
DIM S4 AS STRING * 20
DIM S5 AS STRING * 20
DIM S6 AS STRING * 20
DIM G1 AS BYTE
DIM G2 AS BYTE
DIM G3 AS BYTE
DIM G4 AS BYTE
DIM G5 AS BYTE
DIM G6 AS BYTE
DIM G7 AS BYTE
GUARD = $A5
T = "Hello World"
E = ""
S = T
S1 = S
G1 = GUARD
S = LEFT$(T, 0)
S2 = S
G2 = GUARD
S = LEFT$(T, 200)
S3 = S
G3 = GUARD
S = MID$(T, 0, 3)
S4 = S
G4 = GUARD
S = RIGHT$(E, 3)
S5 = S
G5 = GUARD
D = 1234567
S = STR$(DEC D)
S6 = S
G6 = GUARD
S = "abc" + T + T
G7 = GUARD
END
' EXPECT S1 = "Hello"
' EXPECT S2 = ""
' EXPECT S3 = "Hello"
' EXPECT S4 = "Hel"
' EXPECT S5 = ""
' EXPECT S6 = "12345"
' EXPECT S = "abcHe"
' EXPECT G1 = $A5
' EXPECT G2 = $A5
' EXPECT G3 = $A5
' EXPECT G4 = $A5
' EXPECT G5 = $A5
' EXPECT G6 = $A5
' EXPECT G7 = $A5
