' A pin named by its direction register is the pin of its port: TRISB.6 is RB6, for TOGGLE,
' PULSOUT and SERVO as for HIGH and the rest. TOGGLE toggled the TRIS bit (RB6 stayed as it was),
' PULSOUT TRISC.1, 100, LOW pulsed the direction (RC1 an input for the pulse) and SERVO TRISB.3
' made the pin an output, then an input for its whole width, and sent nothing.
' RB6: made low, toggled high and low again (each toggle also makes it an output).
' RC1: an output at its latch's 0, driven high by the LOW start state, low for 100 units (10 cycles each), high again.
' RB3: the servo pulse, high for 100 us; RB0 by a BIT symbol of TRISB.0 the same.
SYMBOL TB0 = TRISB.0
DIM DONE AS BYTE
LOW PORTB.6
TOGGLE TRISB.6
TOGGLE TRISB.6
PULSOUT TRISC.1, 100, LOW
SERVO TRISB.3, 100
SERVO TB0, 100
TOGGLE TB0
DONE = 1
END
' EXPECT DONE = 1
' EXPECT PIN RB6 = Z 0 1 0
' EXPECT TRISB.6 = 0
' EXPECT PIN RC1 = Z 0 1 0 1
' EXPECT PIN RC1 CYCLES = * * * 1000
' EXPECT PIN RB3 = Z 0 1 0
' EXPECT PIN RB0 = Z 0 1 0 1
' EXPECT TRISB.3 = 0
