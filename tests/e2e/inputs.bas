' COUNTER, INKEY, BUTTON and RCIN against gpsim stimuli.
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 0
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 1600
' E2E-GPSIM { 400, 1, 1200, 0 }
' E2E-GPSIM name sq
' E2E-GPSIM end
' E2E-GPSIM node n0
' E2E-GPSIM attach n0 portb0 sq
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 1
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 400000, 0 }
' E2E-GPSIM name rc
' E2E-GPSIM end
' E2E-GPSIM node n5
' E2E-GPSIM attach n5 portc5 rc
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 0
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 1, 0 }
' E2E-GPSIM name held
' E2E-GPSIM end
' E2E-GPSIM node n7
' E2E-GPSIM attach n7 portc7 held
' E2E-GPSIM node k
' E2E-GPSIM attach k portb1 portb6
DECLARE BUTTON_DELAY 1
DIM C1 AS WORD
DIM C2 AS WORD
DIM R AS WORD
DIM KEY AS BYTE
DIM WS AS BYTE
DIM HITS AS BYTE
DIM I AS BYTE
COUNTER PORTB.0, 10, C1
L1:
C2 = COUNTER PORTB.2, 8
L2:
RCIN PORTC.5, HIGH, R
FOR I = 1 TO 20
    BUTTON PORTC.7, 0, 10, 3, WS, 1, HIT
    GOTO NXT
HIT:
    INC HITS
NXT:
NEXT
KEY = INKEY
END
' 10 ms of a 10 kHz square wave.
' EXPECT C1 = 100
' EXPECT C2 = 0
' The stimulus falls at cycle 400,000; the measurement starts near 288,180, 10 cycles a count.
' EXPECT R = 11182
' Held down: the first call branches and loads the delay 10, nine calls count it down, then a
' branch every third call at the rate 3 (calls 1, 11, 14, 17, 20).
' EXPECT HITS = 5
' EXPECT WS = 3
' The node joins row 1 (RB1) and column 2 (RB6).
' EXPECT KEY = 6
' 8 ms at 64 MHz: exactly 6400 passes of 20 cycles (the product's low byte is 0), and 79.
' EXPECT CYCLES FROM L1 TO L2 = 128079
