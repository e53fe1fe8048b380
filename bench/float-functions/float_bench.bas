' Cycle figures of the float routines on fixed arguments: each line between two labels loads its
' argument(s) from FLOAT variables into the accumulators, calls the routine and stores the result
' (the load and store are 16 to 24 cycles of each figure). Run with ./run: it passes while the
' figures stand, and prints the new count of any that changed.
DIM X AS FLOAT
DIM Y AS FLOAT
DIM R AS FLOAT
DIM Z AS FLOAT
X = 1.2345
Y = 0.5678
Z = 10.0
BM0: R = X * Y
BM1: R = X / Y
BS0: R = SQR X
BS1: R = EXP X
BL0: R = LOG X
BL1: R = LOG10 X
BC0: R = SIN X
BC1: R = COS X
BT0: R = TAN X
BT1: R = ATAN X
BA0: R = ASIN Y
BA1: R = ACOS Y
BP0: R = POW(X, Y)
BP1: R = POW(X, Z)
BP2: R = X
END
' EXPECT CYCLES FROM BM0 TO BM1 = 461
' EXPECT CYCLES FROM BM1 TO BS0 = 694
' EXPECT CYCLES FROM BS0 TO BS1 = 3595
' EXPECT CYCLES FROM BS1 TO BL0 = 5324
' EXPECT CYCLES FROM BL0 TO BL1 = 3547
' EXPECT CYCLES FROM BL1 TO BC0 = 4001
' EXPECT CYCLES FROM BC0 TO BC1 = 4847
' EXPECT CYCLES FROM BC1 TO BT0 = 5254
' EXPECT CYCLES FROM BT0 TO BT1 = 10784
' EXPECT CYCLES FROM BT1 TO BA0 = 7264
' EXPECT CYCLES FROM BA0 TO BA1 = 11784
' EXPECT CYCLES FROM BA1 TO BP0 = 11890
' EXPECT CYCLES FROM BP0 TO BP1 = 9243
' EXPECT CYCLES FROM BP1 TO BP2 = 2469
