' HPWM at 64 MHz: the timer-2 prescaler and period and the module's duty for constant and run-time
' frequencies, both modules, a duty of 255 (output always high), a frequency below the timer's
' reach held at the lowest one, and 0 switching the module off.
DIM PR_A AS BYTE
DIM T2_A AS BYTE
DIM DUTY_A AS BYTE
DIM CON_A AS BYTE
DIM PR_B AS BYTE
DIM T2_B AS BYTE
DIM DUTY_B AS BYTE
DIM CON_B AS BYTE
DIM PR_C AS BYTE
DIM T2_C AS BYTE
DIM CON_C AS BYTE
DIM PR_D AS BYTE
DIM CON_D AS BYTE
DIM HZ AS WORD
DIM CH AS BYTE
HPWM 1, 128, 5000
PR_A = PR2 : T2_A = T2CON : DUTY_A = CCPR1L : CON_A = CCP1CON
CH = 2
HZ = 20000
HPWM CH, 255, HZ
PR_B = PR2 : T2_B = T2CON : DUTY_B = CCPR2L : CON_B = CCP2CON
' 61 Hz: far below the lowest frequency (3907 Hz), and 1024 times FoscDiv1024's reach
HZ = 61
HPWM 1, 64, HZ
PR_C = PR2 : T2_C = T2CON : CON_C = CCP1CON
HZ = 65535
HPWM 1, 128, HZ
PR_D = PR2
HZ = 0
HPWM 1, 128, HZ
CON_D = CCP1CON
END
' EXPECT PR_A = 199
' EXPECT T2_A = 7
' EXPECT DUTY_A = 100
' EXPECT CON_A = 12
' EXPECT PR_B = 199
' EXPECT T2_B = 5
' EXPECT DUTY_B = 255
' EXPECT CON_B = 12
' EXPECT PR_C = 255
' EXPECT T2_C = 7
' EXPECT CON_C = 12
' EXPECT PR_D = 243
' EXPECT CON_D = 0
' EXPECT TRISC.2 = 0
' EXPECT TRISC.1 = 0
