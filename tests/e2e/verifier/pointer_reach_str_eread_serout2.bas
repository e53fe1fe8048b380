' A STR$ of an EREAD into a string in the access bank's low bytes, then SEROUT2: the digits go
' through ch@snd into the string, which stops FSR0 at its end (RPFH), so the channel byte BPFH
' below the string stays 2 and SEROUT2's branch of ch@snd (which loads FSR0 anew) is never taken.
' VERIFIER FINDS NOTHING
DIM S0 AS STRING * 12
DIM B AS BYTE
EDATA 71, 17, 155, 128, 153, 64, 53, 184, 24, 55
S0 = STR$(BIN26 EREAD 9)
SEROUT2 PORTC.1, 84, [HEX3 B]
END
' EXPECT S0 = "000000000011"
