' The 16-bit division's loop: the partial remainder of a 16-bit dividend never passes 16 bits,
' so its loop has no branch for one that does: WORD / WORD takes 279 cycles from its label to the
' next (50000 / 7), 251 for 65535 / 255, the modulus 280 (295, 267 and 296 when each of the 16
' passes paid a cycle for that branch). DIV32 keeps the branch on its own loop: 4000 * 4000 =
' 16,000,000 over 65535 (a divisor above 32767, whose remainder does pass 16 bits) is 244, over
' 40000 it is 400.
DIM A AS WORD
DIM B AS WORD
DIM Q AS WORD
DIM R AS WORD
DIM P AS WORD
DIM P2 AS WORD
DIM X AS WORD
DIM Y AS WORD
DIM Y2 AS WORD
DIM Y3 AS WORD
A = 50000
B = 7
D1: Q = A / B
D2: R = A // B
D3: A = 65535
B = 255
D4: Q = A / B
D5: NOP
P = 4000
P2 = 4000
X = P * P2
Y = DIV32 65535
X = P * P2
Y2 = DIV32 40000
' EXPECT CYCLES FROM D1 TO D2 = 279
' EXPECT CYCLES FROM D2 TO D3 = 280
' EXPECT CYCLES FROM D4 TO D5 = 251
' EXPECT Q = 257
' EXPECT R = 6
' EXPECT Y = 244
' EXPECT Y2 = 400
