' At 4 MHz (a millisecond is 1000 cycles): DTMFOUT of three keys with the default 200 ms tones
' and 50 ms pauses, FREQOUT for 100 ms, SOUND2 counts 256 and 512 (a count whose low byte is 0).
DECLARE XTAL = 4
DIM A AS BYTE
L1:
DTMFOUT PORTB.0, [1, 2, 3]
L2:
FREQOUT PORTB.1, 100, 440
L3:
SOUND2 PORTB.3, PORTB.4, [10 \ 20 \ 256]
L4:
SOUND2 PORTB.3, PORTB.4, [10 \ 20 \ 512]
L5:
A = 1
END
' EXPECT A = 1
' 3 x (200 + 50) ms = 750,000 cycles on the device; gpsim counts a TBLRD (two in every FREQOUT pass)
' as one cycle, 2 x 10 passes x 600 ms fewer: 738,000, and 721 for the calls and loads.
' EXPECT CYCLES FROM L1 TO L2 = 738721
' 100 ms of 10 passes of 100 cycles, less gpsim's 2,000 TBLRD cycles, and 136 for the set-up.
' EXPECT CYCLES FROM L2 TO L3 = 98136
' 67 passes of 34 cycles per unit: 256 x 2278 = 583,168, and 472 for the set-up and the 67 reloads.
' EXPECT CYCLES FROM L3 TO L4 = 583640
' EXPECT CYCLES FROM L4 TO L5 = 1166808
