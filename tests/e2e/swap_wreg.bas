' SWAP with WREG on either side exchanges the byte with W: W's value reaches the variable and the
' variable's reaches W, read back at once.
DIM B AS BYTE
DIM HB AS BYTE
DIM C AS BYTE
DIM D AS BYTE
DIM WW AS WORD
DIM E AS BYTE
B = 7
WREG = 9
SWAP B, WREG
C = WREG
HB = 3
WREG = 11
SWAP WREG, HB
D = WREG
WW = 1000
WREG = 5
SWAP WW, WREG                 ' as with a BYTE: WW gets 5, W the low byte of 1000
E = WREG
END
' EXPECT B = 9
' EXPECT C = 7
' EXPECT HB = 11
' EXPECT D = 3
' EXPECT WW = 5
' EXPECT E = 232
