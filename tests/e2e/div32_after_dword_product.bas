' DIV32 after a product of WORDs stored into a DWORD: the product is worked out by the library
' multiply whose full 32-bit result DIV32 divides, and the DWORD gets all of it. This stopped the
' compile with "Internal error: the work register 'PP3H' of a library routine was not reserved"
' and no line.
DIM W AS WORD
DIM W2 AS WORD
DIM A2 AS WORD
DIM B AS BYTE
DIM TD AS DWORD
DIM TD2 AS DWORD
DIM TW AS WORD
DIM TW2 AS WORD
W = 1000 : W2 = 300 : A2 = 7 : B = 200
TD = W * W2
TW = DIV32 A2
TD2 = B * W
TW2 = DIV32 9
' EXPECT TD = 300000
' EXPECT TW = 42857
' EXPECT TD2 = 200000
' EXPECT TW2 = 22222
