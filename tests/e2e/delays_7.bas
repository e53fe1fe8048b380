' XTAL 7 is a 7.3 MHz crystal (1.825 cycles a µs) whose microsecond routine counts 2 cycles a µs:
' "dlus@w" first scales its count by 1 - 22/256 and takes off its own 22 cycles, so DELAYUS and
' DELAYMS are within 0.3 % of the real time (they were 9.6 % long): DELAYUS 1000 (a word
' variable, its loads included) 1829 cycles for 1825, DELAYMS 10 18283 for 18250. A constant
' DELAYUS 10 in line is 18 cycles (10 x 1.825 rounded). RSOUT at 9600 baud: 190 cycles a bit
' (190.1).
DECLARE XTAL 7
DIM W AS WORD
DIM DONE AS BYTE
W = 1000
U1: DELAYUS W
U2: DELAYMS 10
U3: DELAYUS 10
U4: NOP
RSOUT "U"
DONE = 1
' EXPECT CYCLES FROM U1 TO U2 = 1829
' EXPECT CYCLES FROM U2 TO U3 = 18283
' EXPECT CYCLES FROM U3 TO U4 = 18
' EXPECT PIN RB2 CYCLES = * * 190 190 190 190 190 190 190 190
' EXPECT DONE = 1
