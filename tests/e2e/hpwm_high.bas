' HPWM at constant frequencies above 65535 Hz (64 MHz: 16 MHz instruction rate): the timer-2
' prescaler 1:1 and the period count 16000000 / frequency, so 70000 Hz has PR2 = 227 (a count of
' 228; it used to run at 70000 - 65536 = 4464 Hz with the 1:16 prescaler and PR2 = 223), 100000 Hz
' on the second module PR2 = 159, and the instruction rate itself PR2 = 0. The duty is scaled to
' the count as at lower frequencies: 128 of 255 is half the 10-bit period (CCPR1L 114 of 228), 64
' a quarter (CCPR2L 40 of 160). 5000 Hz still takes the 1:16 prescaler and PR2 = 199.
DIM P1 AS BYTE
DIM T1 AS BYTE
DIM C1 AS BYTE
DIM M1 AS BYTE
DIM P2 AS BYTE
DIM T2 AS BYTE
DIM C2 AS BYTE
DIM M2 AS BYTE
DIM P3 AS BYTE
DIM T3 AS BYTE
DIM P4 AS BYTE
DIM T4 AS BYTE
DIM C4 AS BYTE
HPWM 1, 128, 70000
P1 = PR2
T1 = T2CON
C1 = CCPR1L
M1 = CCP1CON
HPWM 2, 64, 50000 * 2
P2 = PR2
T2 = T2CON
C2 = CCPR2L
M2 = CCP2CON
HPWM 1, 200, 16000000
P3 = PR2
T3 = T2CON
HPWM 1, 128, 5000
P4 = PR2
T4 = T2CON
C4 = CCPR1L
END
' EXPECT P1 = 227
' EXPECT T1 = 4
' EXPECT C1 = 114
' EXPECT M1 = 12
' EXPECT P2 = 159
' EXPECT T2 = 4
' EXPECT C2 = 40
' EXPECT M2 = 12
' EXPECT P3 = 0
' EXPECT T3 = 4
' EXPECT P4 = 199
' EXPECT T4 = 7
' EXPECT C4 = 100
