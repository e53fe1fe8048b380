' SEROUT sends a string, then a STR$ writes into it (at 0x1D in so small a program): the digits
' out@bin32 writes through FSR0 stay inside the string, so BPFH (byte 1) stays 2.
' VERIFIER FINDS NOTHING
DIM S1 AS STRING * 12
DIM BKD AS DWORD
BKD = 77
SEROUT PORTC.1, 84, ["y", S1, "38zm"]
S1 = STR$(BIN24 (BKD & 2147483647))
END
' EXPECT S1 = "000000000000"
