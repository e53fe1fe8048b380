' SERIN on RB3 at 9600 baud (mode 84), fed by a stimulus written bit by bit (1666.7 cycles a bit
' at 64 MHz) with SERIAL_DATA 7: seven data bits lowest first. $35 and $4A arrive right-aligned;
' "42 " gives DEC 42; a frame in parity mode (8192 + 84: six data bits, then the parity bit) whose
' parity is wrong for EVEN takes the parity label; then nothing comes and a 2 ms time-out ends
' the wait: 32,106 cycles for 32,000.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 1
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 40000, 0, 41667, 1, 43333, 0, 45000, 1, 46667, 0, 48333, 1, 51667, 0, 53333, 1, 60000, 0, 63333, 1, 65000, 0, 66667, 1, 68333, 0, 71667, 1, 113333, 0, 118333, 1, 120000, 0, 121667, 1, 125000, 0, 126667, 1, 133333, 0, 136667, 1, 138333, 0, 141667, 1, 145000, 0, 146667, 1, 153333, 0, 163333, 1, 165000, 0, 166667, 1, 206667, 0, 208333, 1, 210000, 0, 211667, 1, 213333, 0, 215000, 1, 216667, 0, 220000, 1 }
' E2E-GPSIM name rxs
' E2E-GPSIM end
' E2E-GPSIM node nr
' E2E-GPSIM attach nr portb3 rxs
DECLARE OPTIMISER_LEVEL = 1
DECLARE SERIAL_DATA 7
DIM B1 AS BYTE
DIM B2 AS BYTE
DIM N AS WORD
DIM P1 AS BYTE
DIM X AS BYTE
DIM PERR AS BYTE
DIM TOUT AS BYTE
P1 = 99
X = 77
SERIN PORTB.3, 84, [B1, B2]
SERIN PORTB.3, 84, [DEC N]
SERIN PORTB.3, 8276, PBAD, [P1]
PERR = 2
PBAD:
PERR = PERR + 1
WAITSTART:
SERIN PORTB.3, 84, 2, TMO, [X]
TOUT = 2
TMO:
TOUT = TOUT + 1
' EXPECT B1 = 53
' EXPECT B2 = 74
' EXPECT N = 42
' EXPECT P1 = 99
' EXPECT PERR = 1
' EXPECT X = 77
' EXPECT TOUT = 1
' EXPECT CYCLES FROM WAITSTART TO TMO = 32106
