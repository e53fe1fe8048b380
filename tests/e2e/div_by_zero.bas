' A division by a variable holding 0: in 8 and 16 bits the quotient is the largest value of the
' width and the remainder the dividend; a signed DWORD division (32 bits: a DWORD operand or
' target) gives 0 for both. div_by_zero_unsigned.bas has the same with UNSIGNED_DWORDS ON.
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
QD = D / ZD                   ' 32 bits, signed: 0
RD = D // ZD
QDW = D / ZW
QWD = D / ZW                  ' a DWORD operand into a WORD: 0
QWW = W / ZW                  ' two WORDs into a DWORD: 0
RWW = W // ZW
IF W / ZW = 65535 THEN C1 = 1
IF D / ZW = 0 THEN C2 = 1
D = -1234567
QN = D / ZD
RN = D // ZD
END
' EXPECT QB = 255
' EXPECT RB = 200
' EXPECT QBW = 65535
' EXPECT QW = 65535
' EXPECT RW = 50000
' EXPECT QD = 0
' EXPECT RD = 0
' EXPECT QDW = 0
' EXPECT QWD = 0
' EXPECT QWW = 0
' EXPECT RWW = 0
' EXPECT C1 = 1
' EXPECT C2 = 1
' EXPECT QN = 0
' EXPECT RN = 0
