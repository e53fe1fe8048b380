' A SELECT on a plain variable reads the variable again at each CASE test: a branch that changes
' it and runs on into a TCASE has the TCASE test the new value (B = 5 after CASE 110, so TCASE 110
' is passed over and TCASE 5 runs). The same for a WORD in bank 2. An element or an expression is
' worked out once: the TCASE after its branch still tests the value SELECT started with.
DIM B AS BYTE
DIM R AS BYTE
DIM T AS BYTE
DIM PAD[240] AS BYTE
DIM PAD2[240] AS BYTE
DIM W AS WORD AT $230
DIM RW AS BYTE
DIM TW AS BYTE
DIM AR[3] AS BYTE
DIM RE AS BYTE
DIM I AS BYTE
B = 110
SELECT CASE B
  CASE 110
    B = 5
    R = 1
  TCASE 110
    R = 2
  TCASE 5
    T = 1
ENDSELECT
W = 1000
SELECT W
  CASE 1000
    W = 7
    RW = 1
  TCASE 1000
    RW = 2
  TCASE 7
    TW = 1
ENDSELECT
I = 1
AR[1] = 40
SELECT AR[I]
  CASE 40
    AR[1] = 3
    RE = 1
  TCASE 40
    RE = RE + 10
ENDSELECT
' EXPECT B = 5
' EXPECT R = 1
' EXPECT T = 1
' EXPECT W = 7
' EXPECT RW = 1
' EXPECT TW = 1
' EXPECT RE = 11
