' A SELECT on a WORD outside bank 0 whose last CASE is a range with nothing under it: at levels 2
' and 3 the optimiser left a skip right before a MOVLB (issue 98, item 6). Before the mend the
' verifier found "skip: it is followed by a bank select" at levels 2 and 3.
' VERIFIER FINDS NOTHING
DIM WW AS WORD AT $120
DIM R AS BYTE
DIM Q AS BYTE AT $130
WW = 7
Q = 9
SELECT WW
CASE 1
  R = 1
CASE 200 TO 300
ENDSELECT
Q = 3
STOP
