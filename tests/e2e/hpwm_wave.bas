' HPWM 1, 128, 5000 at 64 MHz seen on the RC2 pin: timer 1 counts instruction cycles from a rising
' edge of the pin (read through PORTC) to the falling edge and the next rising edge: 1600 high in a
' period of 3200. Each edge is found by a polling loop of a few cycles, so the spans are checked
' within 10 cycles.
DIM F1 AS WORD
DIM R2 AS WORD
DIM OK_HIGH AS BYTE
DIM OK_PERIOD AS BYTE
T1CON = $01
HPWM 1, 128, 5000
WHILE PORTC.2 = 1 : WEND
WHILE PORTC.2 = 0 : WEND
@ clrf TMR1L          ; low byte first, so no carry reaches the cleared high byte
@ clrf TMR1H
WHILE PORTC.2 = 1 : WEND
@ movff TMR1L, F1
@ movff TMR1H, F1H
WHILE PORTC.2 = 0 : WEND
@ movff TMR1L, R2
@ movff TMR1H, R2H
OK_HIGH = 0
OK_PERIOD = 0
IF F1 > 1590 AND F1 < 1610 THEN OK_HIGH = 1
IF R2 > 3190 AND R2 < 3210 THEN OK_PERIOD = 1
END
' EXPECT OK_HIGH = 1
' EXPECT OK_PERIOD = 1
