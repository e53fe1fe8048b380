' A string compared with quoted text reads the text from code memory through TBLPTR. A CREAD
' beyond $FFFF leaves TBLPTRU set (as a polled handler with such a read, run between two
' statements, does); the comparison loads the whole address, so it reads its own text (it loaded
' only TBLPTRL and TBLPTRH, and `S <> "abc"` was true after the CREAD).
DIM G0 AS WORD
DIM S AS STRING * 8
DIM G1 AS WORD
DIM D AS BYTE
DIM R AS BYTE
DIM Q AS BYTE
DIM P AS BYTE
G0 = 4321 : G1 = 8765
S = "abc"
D = CREAD 70000
IF S = "abc" THEN R = 1
D = CREAD 70000
Q = 5
IF S <> "abc" THEN Q = 7
D = CREAD 70000
P = 9
IF S = "abd" THEN P = 3
END
' EXPECT R = 1
' EXPECT Q = 5
' EXPECT P = 9
' EXPECT S = "abc"
' EXPECT G0 = 4321
' EXPECT G1 = 8765
