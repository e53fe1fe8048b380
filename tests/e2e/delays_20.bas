' Delays at 20 MHz: DELAYUS 15 in line (75 cycles), DELAYUS 16 through dl@us, the millisecond
' pass of 4995 cycles.
DECLARE XTAL 20
DIM B AS BYTE
B = 10
US15: DELAYUS 15
US16: DELAYUS 16
USB: DELAYUS B
MS1: DELAYMS 1
MSE: NOP
' EXPECT CYCLES FROM US15 TO US16 = 75
' dl@us with W = 16: 16 * 5 - 3 cycles, the load and the call 3
' EXPECT CYCLES FROM US16 TO USB = 80
' dl@us with W = 10 takes 47 cycles
' EXPECT CYCLES FROM USB TO MS1 = 50
' EXPECT CYCLES FROM MS1 TO MSE = 5008
