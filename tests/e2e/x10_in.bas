' XIN against a zero-crossing square wave (60 Hz at 64 MHz: a change every 133,333 cycles) on RB1
' and two frames of house 0, key 5 on the data pin RB0 (low while a burst is on the line).
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 0
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 266666
' E2E-GPSIM { 30000, 1, 163333, 0 }
' E2E-GPSIM name zc
' E2E-GPSIM end
' E2E-GPSIM node nzc
' E2E-GPSIM attach nzc portb1 zc
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 1
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 1096714, 0, 1496713, 1, 1763379, 0, 1896712, 1, 2030045, 0, 2163378, 1, 2296711, 0, 2430044, 1, 2563377, 0, 2830043, 1, 3096709, 0, 3363375, 1, 3630041, 0, 3763374, 1, 3896707, 0, 4030040, 1, 5363370, 0, 5763369, 1, 6030035, 0, 6163368, 1, 6296701, 0, 6430034, 1, 6563367, 0, 6696700, 1, 6830033, 0, 7096699, 1, 7363365, 0, 7630031, 1, 7896697, 0, 8030030, 1, 8163363, 0, 8296696, 1 }
' E2E-GPSIM name x10
' E2E-GPSIM end
' E2E-GPSIM node ndata
' E2E-GPSIM attach ndata portb0 x10
DIM HK AS WORD
DIM K AS BYTE
DIM B2 AS BYTE
DIM ZC0 AS BYTE
DIM TO0 AS BYTE
DIM TO2 AS BYTE
' A time-out of 0 gives up before any half-cycle is read: the first crossing is still to come.
XIN PORTB.0, PORTB.1, 0, NONE0, [K]
K = 99
NONE0:
TO0 = 1
ZC0 = PORTB.1
' The first frame: the WORD gets house * 256 + key.
XIN PORTB.0, PORTB.1, [HK]
' The second frame with a time-out that is long enough.
XIN PORTB.0, PORTB.1, 1000, NONE1, [K]
NONE1:
' No third frame: three start-code searches, then the label.
XIN PORTB.0, PORTB.1, 3, NONE2, [B2]
B2 = 77
NONE2:
TO2 = 1
END
' EXPECT TO0 = 1
' EXPECT ZC0 = 0
' EXPECT HK = 5
' EXPECT K = 5
' EXPECT B2 = 0
' EXPECT TO2 = 1
