' OWRITE with its pin as a number (c@pin, FSR0 into the ports) beside a STR$ of a CREAD: no write
' through FSR0 reaches INTCON, so the library code at 0x08 is no handler. Without c@pin's loads
' the writes may reach any register of page 0xF, which the verifier cannot tell from a right
' program's pointer at a port given as a byte: the program installs no handler, and it says nothing.
' VERIFIER FINDS NOTHING
' HAND CHANGE DELETES /^Lfsr 0,PORT[AB]$/ FINDS NOTHING
DIM S0 AS STRING * 12
DIM B AS BYTE
S0 = STR$(BIN32 CREAD TBC + 1)
OWRITE 0, 1, OWN8, [$CC, $BE]
OWN8:
END
TBC: CDATA 1, 2, 3
' EXPECT END
