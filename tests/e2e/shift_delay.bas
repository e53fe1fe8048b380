' DECLARE SHIFT_DELAYUS 300 widens the clock pulse of SHOUT to 300 µs (4,800 cycles at 64 MHz, plus
' the saving and restoring of PP0:PP0H around the delay); without it the pulse is 24 cycles.
DECLARE SHIFT_DELAYUS 300
DIM B AS BYTE
SHOUT PORTB.4, PORTB.5, LSBFIRST, [1\1]
B = 1
END
' EXPECT B = 1
' EXPECT PIN RB5 = Z 0 1 0
' EXPECT PIN RB5 CYCLES = * * 4811
