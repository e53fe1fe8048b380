' CLEAR alone clears the whole of RAM, variables and work registers alike, but keeps the float
' routines' flags (rounding on: 64, and the program's setting of it: 128).
DIM F AS FLOAT
DIM B AS BYTE
DIM W AS WORD
DIM KEEP AS BYTE
F = 1.5
F = F + 0.25
B = 7
W = 1234
CLEAR
KEEP = 1
' EXPECT B = 0
' EXPECT W = 0
' EXPECT F = 0.0
' EXPECT KEEP = 1
' EXPECT _FP_FLAGS = 192
