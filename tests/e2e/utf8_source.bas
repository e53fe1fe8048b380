' A source saved in UTF-8 with a byte-order mark: the mark is skipped, and each character of a
' quoted text is its Windows-1252 code, as in a file saved in that code page (café, naïve).
DIM A AS BYTE
DIM B AS BYTE
DIM C AS BYTE
DIM D AS BYTE
A = "é"
B = "€"
C = "ÿ"
D = "Ÿ"
END
' EXPECT A = 233
' EXPECT B = 128
' EXPECT C = 255
' EXPECT D = 159
