' A pin given by number: c@pin loads FSR0 with its port (PORTA or PORTB) and sh@in moves it onto
' the port's TRIS register (BSF FSR0L,4 / INCF FSR0L) before it writes there. The program never
' enables interrupts, and no write through FSR0 reaches INTCON, so the library code at 0x08 is no
' handler. The hand change takes c@pin's loads out: FSR0 keeps whatever low byte it had, and
' sh@in's writes through it may reach any register of page 0xF. The verifier cannot tell whether
' one reaches INTCON (the I2C pin routines' FSR1 at a port given as a byte reaches as far in right
' programs), and the program installs no handler at 0x08: it says nothing. The library code
' there was taken as a handler for such a reach, with findings on right programs.
' VERIFIER FINDS NOTHING
' HAND CHANGE DELETES /^Lfsr 0,PORT[AB]$/ FINDS NOTHING
DIM PLW AS WORD
PLW = 5
SHIFTIN 2, 3, LSBPRE, [PLW\11]
END
' EXPECT END
