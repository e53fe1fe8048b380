' A STR$ item of EREAD as the program's first STR$: nothing sets the channel byte BPFH (and RPFH,
' the string's end) that the number routine tests through ch@snd, so the digits go wherever
' BPFH's power-up value sends them; with a serial statement in the program they go out of the
' serial port and S stays empty. (Without any other output the character routine is a bare
' RETURN, nothing tests BPFH there, and the verifier has nothing to see: S stays empty too.)
' VERIFIER FINDS unset AT LEVELS 0 1 2 3: unset: out@decb (line
DIM S AS STRING * 8
EDATA 20, 30
S = STR$(DEC EREAD 1)
HRSOUT "x"
END
' EXPECT S = "30"
