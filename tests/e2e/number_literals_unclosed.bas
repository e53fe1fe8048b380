' Number literals in the assembler's notation without their closing quote: the letters and
' digits after the quote are the literal. "A = h'FF" was "A = h" and a comment (the quote opened
' it): with a variable H declared, A took H's value and FF was dropped, in silence.
DIM H AS BYTE
DIM B AS BYTE
DIM D AS BYTE
DIM A AS BYTE
DIM X AS WORD
DIM Y AS BYTE
H = 7 : B = 9 : D = 11
A = h'FF
X = h'1F + 1 ' the rest of the line is code up to this comment
Y = b'101
D = d'12
B = b'1111 0000
END
' EXPECT A = 255
' EXPECT X = 32
' EXPECT Y = 5
' EXPECT D = 12
' EXPECT B = 240
' EXPECT H = 7
