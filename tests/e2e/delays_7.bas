' XTAL 7 is a 7.3 MHz crystal (1.825 cycles a µs) whose microsecond routine counts 2 cycles a µs:
' "dlus@w" first scales a count of 256 or more by 1 - 22/256 and takes off its own cycles, so
' DELAYUS and DELAYMS are within 0.2 % of the real time (they were 9.6 % long): DELAYUS 1000 (a
' word variable, its loads included) 1828 cycles for 1825, DELAYMS 10 18273 for 18250. Counts
' below 256 count the clock's own cycles (passes of 3 cycles, 156/256 of a pass a µs) after
' taking off the path's 10 µs: from 10 µs on they are within a cycle and a half of the count
' (the scaling in front made every count up to 20 µs take 45 cycles, 24.7 µs); shorter counts
' take the path's 19 cycles. A constant DELAYUS 10 in line is 18 cycles (10 x 1.825 rounded).
' RSOUT at 9600 baud: 190 cycles a bit (190.1). SEROUT mode 6 (26 µs, 47.45 cycles) sends its
' data bits in 48 cycles (they took 74 while the delay's shortest count was 24.7 µs).
DECLARE XTAL 7
DIM W AS WORD
DIM DONE AS BYTE
DIM C AS BYTE
DIM B5 AS BYTE
DIM B8 AS BYTE
DIM B10 AS BYTE
DIM B12 AS BYTE
DIM B15 AS BYTE
DIM B20 AS BYTE
DIM B40 AS BYTE
DIM B100 AS BYTE
DIM B255 AS BYTE
W = 1000
B5 = 5
B8 = 8
B10 = 10
B12 = 12
B15 = 15
B20 = 20
B40 = 40
B100 = 100
B255 = 255
U1: DELAYUS W
U2: DELAYMS 10
U3: DELAYUS 10
U4: NOP
K5: DELAYUS B5
K8: DELAYUS B8
K10: DELAYUS B10
K12: DELAYUS B12
K15: DELAYUS B15
K20: DELAYUS B20
K40: DELAYUS B40
K100: DELAYUS B100
K255: DELAYUS B255
KEND: NOP
RSOUT "U"
C = "U"
SEROUT PORTB.1, 6, [C]
DONE = 1
' EXPECT CYCLES FROM U1 TO U2 = 1828
' EXPECT CYCLES FROM U2 TO U3 = 18273
' EXPECT CYCLES FROM U3 TO U4 = 18
' EXPECT PIN RB2 CYCLES = * * 190 190 190 190 190 190 190 190
' EXPECT CYCLES FROM K5 TO K8 = 19
' EXPECT CYCLES FROM K8 TO K10 = 19
' EXPECT CYCLES FROM K10 TO K12 = 19
' EXPECT CYCLES FROM K12 TO K15 = 22
' EXPECT CYCLES FROM K15 TO K20 = 28
' EXPECT CYCLES FROM K20 TO K40 = 37
' EXPECT CYCLES FROM K40 TO K100 = 74
' EXPECT CYCLES FROM K100 TO K255 = 183
' EXPECT CYCLES FROM K255 TO KEND = 467
' EXPECT PIN RB1 CYCLES = * * 48 48 48 48 48 48 48 48
' EXPECT DONE = 1
