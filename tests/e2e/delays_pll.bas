' A 16 MHz crystal with the PLL: the core runs at 64 MHz, so a millisecond pass is 15978 cycles
' (the constants come from the multiplied clock, not from the crystal).
DECLARE XTAL 16
DECLARE PLL_REQ ON
MS1: DELAYMS 1
MSE: NOP
' EXPECT CYCLES FROM MS1 TO MSE = 15991
