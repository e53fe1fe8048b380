' A value macro's result into a target wider than its type, or outside the access bank: the body
' (the guide's TWICE, `\ BYTE`, its `@` lines on RETURN_VAR) writes a BYTE in the access bank and
' the assignment widens it. `W = TWICE A` of A = 5 used to give $120A (the high byte as it was),
' a DWORD kept its three high bytes, and `R2 = TWICE B3` with R2 at $2F0 added into $0F0 (the
' `@` lines ran in bank 0). A WORD macro into a DWORD, a BYTE one into a FLOAT, into a WORD array
' element and into a banked WORD; a macro's own type in the access bank is still handed over as it is.
DIM A AS BYTE
DIM B3 AS BYTE
DIM W AS WORD
DIM W1 AS WORD
DIM D AS DWORD
DIM D2 AS DWORD
DIM F AS FLOAT
DIM B AS BYTE
DIM WA[3] AS WORD
DIM G0 AS BYTE AT $F0
DIM R2 AS BYTE AT $2F0
DIM W2 AS WORD AT $2E0

TWICE MACRO X \ BYTE
  LOADPARAMETER PRM_1, BYTE, X, RETURN_VAR
  @ movff RETURN_VAR, WREG
  @ addwf RETURN_VAR, F
ENDM

WPLUS MACRO X \ WORD
  LOADPARAMETER PRM_1, WORD, X, RETURN_VAR
  @ infsnz RETURN_VAR, F
  @ incf RETURN_VAR + 1, F
ENDM

A = 5
B3 = 7
W1 = 4660
W1 = TWICE A
D = $12345678
D = TWICE A
F = TWICE A
B = TWICE A
G0 = 99
R2 = 200
R2 = TWICE B3
W2 = 4660
W2 = TWICE B3
WA[1] = 4660
WA[1] = TWICE A
D2 = $12345678
W = 65535
D2 = WPLUS W
' EXPECT W1 = 10
' EXPECT D = 10
' EXPECT F = 10.0
' EXPECT B = 10
' EXPECT G0 = 99
' EXPECT R2 = 14
' EXPECT W2 = 14
' EXPECT WA[1] = 10
' EXPECT D2 = 0
