' POT against stimuli standing for a resistor and capacitor: after the 10 ms charge the pin is
' made an input and reads high until the stimulus falls, as a discharging capacitor would. Each
' pass of the loop (a short discharge, the pin read back) adds the scale; the reading is the high
' byte of the sum. RB1 falls at cycle 165,000, about 150 passes of 34 cycles after the charge: scale
' 255 reads 151. RB2 (given as pin number 2) falls as long after its own charge: scale 128
' reads half of that, 75. RC5 is low from the start: 0 at once. The first POT ends right after
' its pin falls. (A POT alone in a program used to lose its pin: the 10 ms delay's counter was
' not declared and the delay wrote over GEN, so the routine never ended.)
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 1
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 165000, 0 }
' E2E-GPSIM name rc1
' E2E-GPSIM end
' E2E-GPSIM node n1
' E2E-GPSIM attach n1 portb1 rc1
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 1
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 330000, 0 }
' E2E-GPSIM name rc2
' E2E-GPSIM end
' E2E-GPSIM node n2
' E2E-GPSIM attach n2 portb2 rc2
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 0
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 1, 0 }
' E2E-GPSIM name rc3
' E2E-GPSIM end
' E2E-GPSIM node n3
' E2E-GPSIM attach n3 portc5 rc3
DIM R1 AS BYTE
DIM R2 AS BYTE
DIM R3 AS BYTE
DIM N AS BYTE
R3 = 7
L1:
POT PORTB.1, 255, R1
L2:
N = 2
R2 = POT N, 128
POT PORTC.5, 255, R3
END
' EXPECT R1 = 151
' EXPECT R2 = 75
' EXPECT R3 = 0
' EXPECT CYCLES FROM L1 TO L2 = 165026
