' BUTTON as the only statement that waits: its debounce delay calls the millisecond routine, whose
' counter must be reserved by BUTTON itself (a program with BUTTON and no other delay stopped with
' an internal error about an unreserved work register). RC7 is held low, the key's down level: the
' first call debounces (50 ms) and jumps; a second call with the count left in WS waits for the
' repeat and does not.
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 0
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 1, 0 }
' E2E-GPSIM name held
' E2E-GPSIM end
' E2E-GPSIM node n7
' E2E-GPSIM attach n7 portc7 held
DIM WS AS BYTE
DIM HITS AS BYTE
WS = 0
HITS = 0
BUTTON PORTC.7, 0, 255, 0, WS, 1, HIT1
GOTO SECOND
HIT1:
HITS = HITS + 1
SECOND:
BUTTON PORTC.7, 0, 255, 0, WS, 1, HIT2
GOTO FINISH
HIT2:
HITS = HITS + 10
FINISH:
END
' EXPECT HITS = 1
' EXPECT WS = 255
