' A quoted text after a part that names WREG in a string assignment: TBLPTRH is not loaded for the
' text, and keeps the LOOKUPL table's high byte (issue 98, item 3). Before the mend the verifier
' found "reads TBLPTR, which is not loaded for one table: TBLPTRL is loaded for STR@LB1" at levels 0 to 3.
' VERIFIER FINDS NOTHING
DIM AB2[4] AS BYTE
DIM ST1 AS STRING * 20
DIM K AS BYTE
DIM R AS WORD
K = 1
R = LOOKUPL K, [1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000]
AB2[2] = 6
WREG = 2 : ST1 = STR$(DEC AB2[WREG]) + "Kx4"
STOP
