' Elements of STRINGs declared AT, read and written with constant, variable and expression
' indexes: one in banked RAM ($300, bank 3) and one in access RAM ($48). Each byte is checked
' through BYTE variables placed over it, and the bytes just past each string keep their values.
' Aliases of a STRING declared AT and of a plain STRING read their elements the same way.
DIM S AS STRING * 5 AT $300
DIM SG AS BYTE AT $306
DIM S0 AS BYTE AT $300
DIM S1 AS BYTE AT $301
DIM S2 AS BYTE AT $302
DIM S3 AS BYTE AT $303
DIM S4 AS BYTE AT $304
DIM A AS STRING * 5 AT $48
DIM AG AS BYTE AT $4E
DIM A0 AS BYTE AT $48
DIM A1 AS BYTE AT $49
DIM A2 AS BYTE AT $4A
DIM A3 AS BYTE AT $4B
DIM A4 AS BYTE AT $4C
DIM T AS STRING * 5
DIM SA AS S
DIM TA AS T
DIM I AS BYTE
DIM RSA AS BYTE
DIM RTA AS BYTE
DIM R0 AS BYTE
DIM R4 AS BYTE
DIM RV AS BYTE
DIM RE AS BYTE
DIM Q0 AS BYTE
DIM Q4 AS BYTE
DIM QV AS BYTE
DIM QE AS BYTE
DIM SUM AS WORD
SG = $A5
AG = $5A
S = "12345"
A = "abcde"
T = "vwxyz"
RSA = SA[3]
RTA = TA[3]
' Reads with a constant index: every element its own
R0 = S[0]
R4 = S[4]
Q0 = A[0]
Q4 = A[4]
SUM = 0
SUM = SUM + S[1] + S[2] + S[3] + A[1] + A[2] + A[3]
' Reads with a variable and an expression index
I = 3
RV = S[I]
QV = A[I]
RE = S[I - 1]
QE = A[I + 1]
' Writes with a constant, a variable and an expression index
S[4] = "Z"
A[4] = "z"
S[0] = 48
A[0] = 96
I = 1
S[I] = "X"
A[I] = "x"
S[I + 1] = "Y"
A[I * 2] = "y"
END
' EXPECT R0 = 49
' EXPECT R4 = 53
' EXPECT Q0 = 97
' EXPECT Q4 = 101
' EXPECT SUM = 450
' EXPECT RV = 52
' EXPECT QV = 100
' EXPECT RE = 51
' EXPECT QE = 101
' EXPECT S0 = 48
' EXPECT S1 = 88
' EXPECT S2 = 89
' EXPECT S3 = 52
' EXPECT S4 = 90
' EXPECT A0 = 96
' EXPECT A1 = 120
' EXPECT A2 = 121
' EXPECT A3 = 100
' EXPECT A4 = 122
' EXPECT RSA = 52
' EXPECT RTA = 121
' EXPECT SG = $A5
' EXPECT AG = $5A
