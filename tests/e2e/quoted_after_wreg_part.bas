' A quoted text after a part of a string assignment that names WREG (an element at a WREG index)
' is read from its own place in code memory. The store of the text's address high byte into
' TBLPTRH was left out (taken for a store into W), so once a table read had left TBLPTRH
' non-zero the text came from another page: "6" and bytes of program code instead of "6Kx4".
' Every item form before the text: STR$, LEFT$, MID$, RIGHT$, the element as a character, and a
' WREG-indexed element before a second text; TBLPTRH is set to $70 (no code there) before each statement. Guards
' stand before and after every array and string.
DIM G0 AS BYTE
DIM CNT[4] AS BYTE
DIM G1 AS BYTE
DIM CH[4] AS BYTE
DIM G2 AS BYTE
DIM ST2 AS STRING * 8
DIM G3 AS BYTE
DIM S1 AS STRING * 12
DIM G4 AS BYTE
DIM S2 AS STRING * 12
DIM G5 AS BYTE
DIM S3 AS STRING * 12
DIM G6 AS BYTE
DIM S4 AS STRING * 12
DIM G7 AS BYTE
DIM S5 AS STRING * 12
DIM G8 AS BYTE
DIM S6 AS STRING * 12
DIM G9 AS BYTE
DIM S7 AS STRING * 12
DIM G10 AS BYTE
DIM I AS BYTE
G0 = 100 : G1 = 101 : G2 = 102 : G3 = 103 : G4 = 104 : G5 = 105 : G6 = 106 : G7 = 107
G8 = 108 : G9 = 109 : G10 = 110
CNT[0] = 1 : CNT[1] = 2 : CNT[2] = 6 : CNT[3] = 3
CH[0] = "P" : CH[1] = "Q" : CH[2] = "R" : CH[3] = "S"
ST2 = "abcdef"
TBLPTRH = $70
WREG = 2 : S1 = STR$(DEC CNT[WREG]) + "Kx4"                ' 6Kx4
TBLPTRH = $70
WREG = 3 : S2 = LEFT$(ST2, CNT[WREG]) + "Kx4"              ' abcKx4
TBLPTRH = $70
WREG = 1 : S3 = MID$(ST2, 2, CNT[WREG]) + "Kx4"            ' bcKx4
TBLPTRH = $70
WREG = 0 : S4 = RIGHT$(ST2, CNT[WREG]) + "Kx4"             ' fKx4
TBLPTRH = $70
WREG = 2 : S5 = CH[WREG] + "Kx4"                           ' RKx4
TBLPTRH = $70
WREG = 3 : S6 = "<" + CH[WREG] + ">" + STR$(DEC CNT[WREG]) + "Kx4"   ' <S>3Kx4
TBLPTRH = $70
I = 3 : S7 = LEFT$(ST2, CNT[I]) + "Kx4"                    ' abcKx4, a variable index
' EXPECT S1 = "6Kx4"
' EXPECT S2 = "abcKx4"
' EXPECT S3 = "bcKx4"
' EXPECT S4 = "fKx4"
' EXPECT S5 = "RKx4"
' EXPECT S6 = "<S>3Kx4"
' EXPECT S7 = "abcKx4"
' EXPECT ST2 = "abcdef"
' EXPECT CNT[0] = 1
' EXPECT CNT[3] = 3
' EXPECT CH[0] = 80
' EXPECT CH[3] = 83
' EXPECT G0 = 100
' EXPECT G1 = 101
' EXPECT G2 = 102
' EXPECT G3 = 103
' EXPECT G4 = 104
' EXPECT G5 = 105
' EXPECT G6 = 106
' EXPECT G7 = 107
' EXPECT G8 = 108
' EXPECT G9 = 109
' EXPECT G10 = 110
