' SEROUT on any pin with the mode word: 84 is 9600 baud on a true line (104 us less 20), 16468
' the same inverted (bit 14). "U" (85) goes out start bit, bits lowest first, stop bit; each bit
' is 1664 cycles at 64 MHz (the mode's 104 us; the last data bit too). RB1 idles
' high, RB5 low (the inverted line's idle level), each set by HIGH/LOW first (whose own first
' writes are the two short gaps at the start).
' With a flow pin held high (RC4: a true line may send only while it is low) and a time-out of
' 5 ms, "sro@t" gives up and the statement jumps to its label: 80,194 cycles for 80,000, and the
' data pin RB4 is never touched.
' The time-out stays 5 ms through a DWORD or a FLOAT number item, whose value and routines use
' PP7 (where the time-out used to be kept: DEC of 70000 waited 4,464 ms a character). Each
' character of the item waits its own 5 ms: "70000" is five waits, 2.5 with three places
' ("2.500") five. The number stops at its first character that times out, as an integer item
' does (the float item used to wait 5 ms for each of its characters), so each count below is one
' 5 ms wait (80,194 cycles, as for "A") and the conversion before the first character. With the
' flow pin low (RC5) both items go out on RB3 and the statement goes on after them: a FLOAT item
' used to end with the carry clear, and the statement took its time-out label after every one.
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
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 0
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 1, 0 }
' E2E-GPSIM name flowlo
' E2E-GPSIM end
' E2E-GPSIM node nl
' E2E-GPSIM attach nl portc5 flowlo
DECLARE OPTIMISER_LEVEL = 1
DIM DONE AS BYTE
DIM TOUT AS BYTE
DIM SENT AS BYTE
DIM TOUTD AS BYTE
DIM TOUTF AS BYTE
DIM SENTL AS BYTE
DIM D AS DWORD
DIM F AS FLOAT
D = 70000
F = 2.5
HIGH PORTB.1
LOW PORTB.5
SEROUT PORTB.1, 84, ["U"]
SEROUT PORTB.5, 16468, ["U"]
WAITSTART:
SEROUT PORTB.4\PORTC.4, 84, 5, TIMEDOUT, ["A"]
SENT = 1
TIMEDOUT:
TOUT = 1
WAITDWORD:
SEROUT PORTB.4\PORTC.4, 84, 5, TIMEDOUTD, [DEC D]
SENT = 2
TIMEDOUTD:
TOUTD = 1
WAITFLOAT:
SEROUT PORTB.4\PORTC.4, 84, 5, TIMEDOUTF, [DEC F]
SENT = 3
TIMEDOUTF:
TOUTF = 1
SEROUT PORTB.3\PORTC.5, 84, 5, TIMEDOUTL, [DEC F, DEC D]
SENTL = 1
TIMEDOUTL:
DONE = 1
' EXPECT DONE = 1
' EXPECT TOUT = 1
' EXPECT SENT = 0
' EXPECT TOUTD = 1
' EXPECT TOUTF = 1
' EXPECT SENTL = 1
' EXPECT PIN RB1 = Z 0 1 0 1 0 1 0 1 0 1 0 1
' EXPECT PIN RB1 CYCLES = * * * 1664 1664 1664 1664 1664 1664 1664 1664 1664
' EXPECT PIN RB5 = Z 0 1 0 1 0 1 0 1 0 1 0
' EXPECT PIN RB5 CYCLES = * * 1664 1664 1664 1664 1664 1664 1664 1664 1664
' EXPECT PIN RB4 = Z
' EXPECT CYCLES FROM WAITSTART TO TIMEDOUT = 80194
' EXPECT CYCLES FROM WAITDWORD TO TIMEDOUTD = 112990
' EXPECT CYCLES FROM WAITFLOAT TO TIMEDOUTF = 119751
