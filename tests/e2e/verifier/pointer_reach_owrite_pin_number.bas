' OWRITE with its pin as a number (c@pin, FSR0 into the ports) beside a STR$ of a CREAD: no write
' through FSR0 reaches INTCON, so the library code at 0x08 is no handler.
' VERIFIER FINDS NOTHING
' HAND CHANGE DELETES /^Lfsr 0,PORT[AB]$/ FINDS interrupt AT LEVELS 0 1 2 3: the handler at vector 0x08
DIM S0 AS STRING * 12
DIM B AS BYTE
S0 = STR$(BIN32 CREAD TBC + 1)
OWRITE 0, 1, OWN8, [$CC, $BE]
OWN8:
END
TBC: CDATA 1, 2, 3
' EXPECT END
