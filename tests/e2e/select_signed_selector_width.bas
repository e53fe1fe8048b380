' A sign on a SELECT's selector is applied in the width of its comparisons with the CASE values:
' 16 bits when a CASE value of the block is a WORD, an expression or a constant above 255, 32 when
' one is a DWORD or a constant beyond a WORD, as in IF -B = W (the mirror of CASE -B after
' SELECT W). With B = 5 and W = 65531, SELECT -B against CASE W or CASE 65531 took CASE ELSE: the
' selector stayed 8 bits (251). So did an element, a STRING element, ~B and -(B) as the selector.
' Beside byte values alone a signed byte stays a byte (CASE 251). Guards stand before and after
' the array and the string.
DIM G0 AS BYTE
DIM A[3] AS BYTE
DIM G1 AS BYTE
DIM S AS STRING * 4
DIM G2 AS BYTE
DIM WA[2] AS WORD
DIM G3 AS BYTE
DIM B AS BYTE
DIM K AS BYTE
DIM W AS WORD
DIM D AS DWORD
DIM R1 AS BYTE
DIM R2 AS BYTE
DIM R3 AS BYTE
DIM R4 AS BYTE
DIM R5 AS BYTE
DIM R6 AS BYTE
DIM R7 AS BYTE
DIM R8 AS BYTE
DIM R9 AS BYTE
DIM R10 AS BYTE
DIM R11 AS BYTE
DIM R12 AS BYTE
DIM R13 AS BYTE
G0 = 90 : G1 = 91 : G2 = 92 : G3 = 93
B = 5
K = 1
W = 65531
A[0] = 7 : A[1] = 5 : A[2] = 9
S = "ABC"
WA[0] = 65471 : WA[1] = 3
D = -5
SELECT -B                     ' against a WORD: -5 in 16 bits is 65531
  CASE W
    R1 = 1
  CASE ELSE
    R1 = 2
ENDSELECT
SELECT CASE -B                ' against a constant above 255
  CASE 65531
    R2 = 1
  CASE ELSE
    R2 = 2
ENDSELECT
SELECT -A[K]                  ' an element at a variable index
  CASE 3, W
    R3 = 1
  CASE ELSE
    R3 = 2
ENDSELECT
SELECT -S[0]                  ' a STRING element: -65 is 65471
  CASE WA[0]
    R4 = 1
  CASE ELSE
    R4 = 2
ENDSELECT
SELECT ~B                     ' ~5 in 16 bits is 65530
  CASE 65530
    R5 = 1
  CASE ELSE
    R5 = 2
ENDSELECT
SELECT -(B)
  CASE W
    R6 = 1
  CASE ELSE
    R6 = 2
ENDSELECT
SELECT -B                     ' byte values alone: -B stays the byte 251
  CASE 251
    R7 = 1
  CASE ELSE
    R7 = 2
ENDSELECT
SELECT -B                     ' a range up to a WORD
  CASE 65000 TO W
    R8 = 1
  CASE ELSE
    R8 = 2
ENDSELECT
SELECT -B                     ' a relation with a constant above 255
  CASE < 300
    R9 = 1
  CASE > 65000
    R9 = 2
  CASE ELSE
    R9 = 3
ENDSELECT
SELECT -B                     ' a DWORD: 32 bits, -5
  CASE D
    R10 = 1
  CASE ELSE
    R10 = 2
ENDSELECT
SELECT -B                     ' one block, one width: CASE W makes -B 65531, so 251 is no match
  CASE 251
    R11 = 1
  CASE W
    R11 = 2
  CASE ELSE
    R11 = 3
ENDSELECT
SELECT -B                     ' an expression as a CASE value is worked in 16 bits
  CASE K + 65530
    R12 = 1
  CASE ELSE
    R12 = 2
ENDSELECT
SELECT -A[1]                  ' the value of a TCASE line counts too
  CASE 1
    R13 = 1
  TCASE W
    R13 = R13 + 2
  CASE ELSE
    R13 = 9
ENDSELECT
END
' EXPECT R1 = 1
' EXPECT R2 = 1
' EXPECT R3 = 1
' EXPECT R4 = 1
' EXPECT R5 = 1
' EXPECT R6 = 1
' EXPECT R7 = 1
' EXPECT R8 = 1
' EXPECT R9 = 2
' EXPECT R10 = 1
' EXPECT R11 = 2
' EXPECT R12 = 1
' EXPECT R13 = 2
' EXPECT G0 = 90
' EXPECT G1 = 91
' EXPECT G2 = 92
' EXPECT G3 = 93
' EXPECT A[0] = 7
' EXPECT A[1] = 5
' EXPECT A[2] = 9
' EXPECT S = "ABC"
