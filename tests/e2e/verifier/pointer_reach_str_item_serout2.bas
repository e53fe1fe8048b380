' A string copy (left@str, bounded by the room the caller counts) and a STR$ item into a string in
' the access bank's low bytes, then SEROUT2: the writes stay inside the string, BPFH stays 2.
' VERIFIER FINDS NOTHING
DIM S1 AS STRING * 12
DIM PLS AS STRING * 4
DIM B AS BYTE
PLS = "ab"
B = 5
S1 = PLS + STR$(BIN11 B)
SEROUT2 PORTC.1, 84, [REP "*" \ 4, "Gy"]
END
' EXPECT S1 = "ab0000000010"
