' ON with a hexadecimal constant index: $01 picks the second label, as 1 does (it was refused
' with "INTERRUPT, DEBUG text, or Valid VARIABLE Missing").
DIM B AS BYTE
B = 0
ON $01 GOTO L1, L2
B = 9
END
L1: B = 1
END
L2: B = 2
END
' EXPECT B = 2
