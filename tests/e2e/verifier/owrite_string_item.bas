' OWRITE of a STRING: the item's loop reads the string through FSR0, and ow@out, which sends each
' byte, loads FSR0 with the pin's port: only the first character went out right (gpsim's
' DS18B20 read TL 255, not 66). The loop now keeps FSR0 across the call; the hand change takes the
' keeping out.
' VERIFIER FINDS NOTHING
' HAND CHANGE DELETES /^MOVFF (FSR0[LH],KVP#\w+|KVP#\w+,FSR0[LH])$/ FINDS pointer AT LEVELS 0 1 2 3: OW@OUT) moves it in between
DIM S AS STRING * 4
S = "BA"
OWRITE PORTB.0, 0, [S]
END
' EXPECT END
