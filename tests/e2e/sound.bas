' SOUND, SOUND2, FREQOUT and DTMFOUT at 64 MHz.
DIM A AS BYTE
DIM K0 AS BYTE
DIM K10R AS WORD
DIM K10C AS WORD
DIM K0R AS WORD
DIM K0C AS WORD
DIM K15R AS WORD
DIM K15C AS WORD
SOUND PORTC.0, [100, 1]
L1:
SOUND PORTC.1, [100, 10]
L2:
SOUND PORTC.2, [0, 1]
L3:
SOUND2 PORTB.3, PORTB.4, [100 \ 200 \ 1]
L4:
SOUND2 PORTB.3, PORTB.4, [100 \ 200 \ 2]
L5:
FREQOUT PORTC.3, 100, 1000
L6:
DTMFOUT PORTC.4, 0, 0, [10]
@ movff PP7, K10R
@ movff PP7H, K10RH
@ movff PP2, K10C
@ movff PP2H, K10CH
DTMFOUT PORTC.4, 0, 0, [0]
@ movff PP7, K0R
@ movff PP7H, K0RH
@ movff PP2, K0C
@ movff PP2H, K0CH
DTMFOUT PORTC.4, 0, 0, [15]
@ movff PP7, K15R
@ movff PP7H, K15RH
@ movff PP2, K15C
@ movff PP2H, K15CH
K0 = INKEY
A = 1
END
' EXPECT A = 1
' Key 10 reaches fr@out with 941 Hz (row, PP7) and 1209 Hz (column, PP2), which it turns into
' steps of 941 x 21475 / 65536 = 308 and 1209 x 21475 / 65536 = 396 (200 passes of 80 cycles a ms).
' EXPECT K10R = 308
' EXPECT K10C = 396
' Key 0: 941 and 1336 Hz (437); key 15: 941 and 1633 Hz (535).
' EXPECT K0R = 308
' EXPECT K0C = 437
' EXPECT K15R = 308
' EXPECT K15C = 535
' EXPECT K0 = 16
' Note 100 toggles every 128 - 100 = 28 passes of 783 cycles.
' EXPECT PIN RC0 CYCLES = * * 21924 21924 21924 21924 21924 21924 21924 *
' Note 0 keeps the level.
' EXPECT PIN RC2 = Z 0 Z
' 10 units of 240 passes of 783 cycles: 1,879,200 (the last pass ends at its test).
' EXPECT CYCLES FROM L1 TO L2 = 1878460
' 67 passes of 276 cycles per unit (18,492), and 466 for the set-up and the 67 reloads.
' EXPECT CYCLES FROM L3 TO L4 = 18958
' EXPECT CYCLES FROM L4 TO L5 = 37450
' 100 ms = 1,600,000 cycles on the device; gpsim counts each TBLRD (two a pass) as one cycle:
' 40,000 fewer, and 136 for the set-up.
' EXPECT CYCLES FROM L5 TO L6 = 1560136
