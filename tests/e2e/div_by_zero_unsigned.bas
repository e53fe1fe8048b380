' The same divisions by a variable holding 0 as div_by_zero.bas, with UNSIGNED_DWORDS ON: a DWORD
' division gives 4294967295 and the remainder the dividend, as the 8- and 16-bit ones give their
' largest value.
DECLARE UNSIGNED_DWORDS ON
DIM B AS BYTE
DIM ZB AS BYTE
DIM W AS WORD
DIM ZW AS WORD
DIM D AS DWORD
DIM ZD AS DWORD
DIM QB AS BYTE
DIM RB AS BYTE
DIM QBW AS WORD
DIM QW AS WORD
DIM RW AS WORD
DIM QD AS DWORD
DIM RD AS DWORD
DIM QDW AS DWORD
DIM QWD AS WORD
DIM QWW AS DWORD
DIM RWW AS DWORD
DIM QN AS DWORD
DIM RN AS DWORD
DIM C1 AS BYTE
DIM C2 AS BYTE
B = 200 : W = 50000 : D = 1234567
QB = B / ZB                   ' 8 bits: 255
RB = B // ZB                  ' the dividend
QBW = B / ZB                  ' 16 bits: 65535
QW = W / ZW
RW = W // ZW
QD = D / ZD                   ' 32 bits, unsigned: 4294967295
RD = D // ZD
QDW = D / ZW
QWD = D / ZW                  ' a DWORD operand into a WORD: the low word
QWW = W / ZW                  ' two WORDs into a DWORD
RWW = W // ZW
IF W / ZW = 65535 THEN C1 = 1
IF D / ZW = 4294967295 THEN C2 = 1
D = -1234567                  ' 4293732729
QN = D / ZD
RN = D // ZD
END
' EXPECT QB = 255
' EXPECT RB = 200
' EXPECT QBW = 65535
' EXPECT QW = 65535
' EXPECT RW = 50000
' EXPECT QD = 4294967295
' EXPECT RD = 1234567
' EXPECT QDW = 4294967295
' EXPECT QWD = 65535
' EXPECT QWW = 4294967295
' EXPECT RWW = 50000
' EXPECT C1 = 1
' EXPECT C2 = 1
' EXPECT QN = 4294967295
' EXPECT RN = 4293732729
