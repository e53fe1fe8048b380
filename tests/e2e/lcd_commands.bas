' CLS, AT and CURSOR on an HD44780 display, read back from the pins: the power-up sequence before
' the first character (15 ms, 5 ms and 100 us apart at 64 MHz), the clear instruction with the
' 30 ms that follow it, the cursor address for line 2 column 1 from constants, and for line 2
' column 3 from variables.
DIM LN AS BYTE
DIM CL AS BYTE
PRINT "A"
CLS
PRINT "B"
PRINT AT 2, 1, "X"
LN = 2
CL = 3
CURSOR LN, CL
PRINT "Y"
CURSOR 1, 5
' EXPECT LCD4 = I3>240000 I3>80000 I3>1600 I2 I2 I8 I0 IC I0 I6 D4 D1 I0 I1 D4>480000 D2 IC I0 D5 D8 IC I2 D5 D9 I8 I4
