' SEROUT on any pin with the mode word: 84 is 9600 baud on a true line (104 us less 20), 16468
' the same inverted (bit 14). "U" (85) goes out start bit, bits lowest first, stop bit; each bit
' is 1664 cycles at 64 MHz (the mode's 104 us; the last data bit too). RB1 idles
' high, RB5 low (the inverted line's idle level), each set by HIGH/LOW first (whose own first
' writes are the two short gaps at the start).
' With a flow pin held high (RC4: a true line may send only while it is low) and a time-out of
' 5 ms, "sro@t" gives up and the statement jumps to its label: 80,194 cycles for 80,000, and the
' data pin RB4 is never touched.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 1
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 1, 1 }
' E2E-GPSIM name flowhi
' E2E-GPSIM end
' E2E-GPSIM node nf
' E2E-GPSIM attach nf portc4 flowhi
DECLARE OPTIMISER_LEVEL = 1
DIM DONE AS BYTE
DIM TOUT AS BYTE
DIM SENT AS BYTE
HIGH PORTB.1
LOW PORTB.5
SEROUT PORTB.1, 84, ["U"]
SEROUT PORTB.5, 16468, ["U"]
WAITSTART:
SEROUT PORTB.4\PORTC.4, 84, 5, TIMEDOUT, ["A"]
SENT = 1
TIMEDOUT:
TOUT = 1
DONE = 1
' EXPECT DONE = 1
' EXPECT TOUT = 1
' EXPECT SENT = 0
' EXPECT PIN RB1 = Z 0 1 0 1 0 1 0 1 0 1 0 1
' EXPECT PIN RB1 CYCLES = * * * 1664 1664 1664 1664 1664 1664 1664 1664 1664
' EXPECT PIN RB5 = Z 0 1 0 1 0 1 0 1 0 1 0
' EXPECT PIN RB5 CYCLES = * * 1664 1664 1664 1664 1664 1664 1664 1664 1664
' EXPECT PIN RB4 = Z
' EXPECT CYCLES FROM WAITSTART TO TIMEDOUT = 80194
