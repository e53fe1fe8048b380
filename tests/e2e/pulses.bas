' PULSIN of a stimulus pulse 10,000 cycles wide (999 counts of 10 cycles and the edge's), with a bit pin and a
' number pin, as statement and function; PULSOUT 1000 high for 10,000 cycles and SERVO 1500 for
' 24,000 cycles and the call's 4, from the pin log; PWM leaves its pin an input.
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 0
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 40000
' E2E-GPSIM { 5000, 1, 15000, 0 }
' E2E-GPSIM name pulse
' E2E-GPSIM end
' E2E-GPSIM node np
' E2E-GPSIM attach np portb5 pulse
DIM W1 AS WORD
DIM W2 AS WORD
DIM W3 AS WORD
DIM N AS BYTE
PULSIN PORTB.5, HIGH, W1
W2 = PULSIN PORTB.5, 1
N = 5
W3 = PULSIN N, HIGH
PULSOUT PORTB.1, 1000
SERVO PORTB.0, 1500
PWM PORTB.2, 64, 10
END
' EXPECT W1 = 999
' EXPECT W2 = 999
' EXPECT W3 = 999
' EXPECT TRISB.2 = 1
' EXPECT PIN RB1 = Z 0 1 0
' EXPECT PIN RB0 = Z 0 1 0
' EXPECT PIN RB1 CYCLES = * * 10000
' EXPECT PIN RB0 CYCLES = * * 24004
