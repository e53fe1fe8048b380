' XIN with XIN_TRANSLATE: the frames carry the house letter A's code (6) and key code 9, which
' the translation gives back as the numbers 0 and 5.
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
' E2E-GPSIM { 1096714, 0, 1496713, 1, 1763379, 0, 2030045, 1, 2163378, 0, 2296711, 1, 2563377, 0, 2830043, 1, 3096709, 0, 3230042, 1, 3363375, 0, 3630041, 1, 3896707, 0, 4030040, 1, 5363370, 0, 5763369, 1, 6030035, 0, 6296701, 1, 6430034, 0, 6563367, 1, 6830033, 0, 7096699, 1, 7363365, 0, 7496698, 1, 7630031, 0, 7896697, 1, 8163363, 0, 8296696, 1 }
' E2E-GPSIM name x10
' E2E-GPSIM end
' E2E-GPSIM node ndata
' E2E-GPSIM attach ndata portb0 x10
DECLARE XIN_TRANSLATE ON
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
