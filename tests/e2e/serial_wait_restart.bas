' WAIT in HSERIN and SERIN when a byte breaks a partial match and starts the text itself: the
' byte is tested again against the start of the text, so "ook" then "AB" meets WAIT("ok") and
' A = 65. It used to start the wait again after that byte and miss the text (the time-out label
' was taken). U1 sends "ookAB", 13 13 10 "C" (WAIT(13, 10) after a second CR), "aaabD"
' (WAIT("aab"): two bytes to fall back), "abababacE" (WAIT("ababac"): a fall back to the middle
' of the text), "ookF" with a variable as the first item (V = "o"), then "xG" for a text that never
' comes (its time-out label). SERIN on RB3 at 9600 baud gets "xookA" bit by bit, back to back.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ntx
' E2E-GPSIM attach ntx portc6 U1.RXPIN
' E2E-GPSIM node nrx
' E2E-GPSIM attach nrx portc7 U1.TXPIN
' E2E-GPSIM U1.console = true
' E2E-GPSIM U1.tx = 111
' E2E-GPSIM U1.tx = 111
' E2E-GPSIM U1.tx = 107
' E2E-GPSIM U1.tx = 65
' E2E-GPSIM U1.tx = 66
' E2E-GPSIM U1.tx = 13
' E2E-GPSIM U1.tx = 13
' E2E-GPSIM U1.tx = 10
' E2E-GPSIM U1.tx = 67
' E2E-GPSIM U1.tx = 97
' E2E-GPSIM U1.tx = 97
' E2E-GPSIM U1.tx = 97
' E2E-GPSIM U1.tx = 98
' E2E-GPSIM U1.tx = 68
' E2E-GPSIM U1.tx = 97
' E2E-GPSIM U1.tx = 98
' E2E-GPSIM U1.tx = 97
' E2E-GPSIM U1.tx = 98
' E2E-GPSIM U1.tx = 97
' E2E-GPSIM U1.tx = 98
' E2E-GPSIM U1.tx = 97
' E2E-GPSIM U1.tx = 99
' E2E-GPSIM U1.tx = 69
' E2E-GPSIM U1.tx = 111
' E2E-GPSIM U1.tx = 111
' E2E-GPSIM U1.tx = 107
' E2E-GPSIM U1.tx = 70
' E2E-GPSIM U1.tx = 120
' E2E-GPSIM U1.tx = 71
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 1
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 2500000, 0, 2506667, 1, 2513333, 0, 2515000, 1, 2516667, 0, 2518333, 1, 2525000, 0, 2526667, 1, 2530000, 0, 2531667, 1, 2533333, 0, 2535000, 1, 2541667, 0, 2543333, 1, 2546667, 0, 2548333, 1, 2550000, 0, 2551667, 1, 2555000, 0, 2556667, 1, 2558333, 0, 2560000, 1, 2563333, 0, 2565000, 1, 2566667, 0, 2568333, 1, 2570000, 0, 2578333, 1, 2580000, 0, 2581667, 1 }
' E2E-GPSIM name rxs
' E2E-GPSIM end
' E2E-GPSIM node nr
' E2E-GPSIM attach nr portb3 rxs
' E2E-CYCLES 40000000
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DIM A AS BYTE
DIM B AS BYTE
DIM C AS BYTE
DIM D AS BYTE
DIM E AS BYTE
DIM F AS BYTE
DIM G AS BYTE
DIM V AS BYTE
DIM S AS BYTE
DIM MISSED AS BYTE
DIM DONE AS BYTE
V = "o"
HSERIN 100, T1, [WAIT("ok"), A, B]
T1:
HSERIN 100, T2, [WAIT(13, 10), C]
T2:
HSERIN 100, T3, [WAIT("aab"), D]
T3:
HSERIN 100, T4, [WAIT("ababac"), E]
T4:
HSERIN 100, T5, [WAIT(V, "k"), F]
T5:
HSERIN 100, T6, [WAIT("zz"), G]
GOTO T7
T6:
MISSED = 1
T7:
' The bit-banged line's bytes start at 2,500,000 cycles (156 ms), after the port's have come.
SERIN PORTB.3, 84, 250, T8, [WAIT("ok"), S]
T8:
DONE = 1
' EXPECT S = 65
' EXPECT A = 65
' EXPECT B = 66
' EXPECT C = 67
' EXPECT D = 68
' EXPECT E = 69
' EXPECT F = 70
' EXPECT G = 0
' EXPECT MISSED = 1
' EXPECT DONE = 1
