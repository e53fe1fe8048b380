' A BYTE over a BYTE that holds 0 into a WORD is 65535, the 16-bit width's largest value, also
' where no other division brings the 16-bit routine into the program; into a BYTE it is 255.
DIM B1 AS BYTE
DIM B2 AS BYTE
DIM RB AS BYTE
DIM W AS WORD
B1 = 200
RB = B1 / B2
W = B1 / B2
END
' EXPECT RB = 255
' EXPECT W = 65535
