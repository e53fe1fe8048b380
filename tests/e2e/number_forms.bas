' Numbers beside the malformed ones the number reader now refuses ("12AB", "$1G", 4294967296):
' a number followed at once by a sign is the number and the sign, a part of a number in a sum is
' that part (B + $1234.HIGHBYTE added $1234: the reader took the text up to its dot), and the
' largest 32-bit values in every base keep their value.
DIM B AS BYTE
DIM W1 AS WORD
DIM W2 AS WORD
DIM W3 AS WORD
DIM B1 AS BYTE
DIM B2 AS BYTE
DIM D1 AS DWORD
DIM D2 AS DWORD
DIM D3 AS DWORD
DIM D4 AS DWORD
B = 1
B1 = $1E-2
B2 = 30-2
W1 = B + $1234.HIGHBYTE
W2 = B + $1234.LOWBYTE
W3 = 5 * $1F + B
D1 = 4294967295
D2 = $FFFFFFFF - 1
D3 = %11111111111111111111111111111110
D4 = 0004294967294 + B
' EXPECT B1 = 28
' EXPECT B2 = 28
' EXPECT W1 = 19
' EXPECT W2 = 53
' EXPECT W3 = 156
' EXPECT D1 = -1
' EXPECT D2 = -2
' EXPECT D3 = -2
' EXPECT D4 = -1
