' A division by a variable holding 0: in 8 and 16 bits the quotient is the largest value of the
' width and the remainder the dividend; a signed DWORD division (32 bits: a DWORD operand or
' target) gives 0 for both, and from the DECLARE UNSIGNED_DWORDS ON line on (a setting acts from
' its line) a DWORD division gives 4294967295 and the dividend, as the narrower ones do.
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
DIM UQD AS DWORD
DIM URD AS DWORD
DIM UQDW AS DWORD
DIM UQWD AS WORD
DIM UQWW AS DWORD
DIM URWW AS DWORD
DIM UQN AS DWORD
DIM URN AS DWORD
DIM UC AS BYTE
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
DECLARE UNSIGNED_DWORDS ON
D = 1234567
UQD = D / ZD                  ' 32 bits, unsigned: 4294967295
URD = D // ZD
UQDW = D / ZW
UQWD = D / ZW                 ' into a WORD: the low word
UQWW = W / ZW
URWW = W // ZW
IF D / ZW = 4294967295 THEN UC = 1
D = -1234567                  ' 4293732729
UQN = D / ZD
URN = D // ZD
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
' EXPECT UQD = 4294967295
' EXPECT URD = 1234567
' EXPECT UQDW = 4294967295
' EXPECT UQWD = 65535
' EXPECT UQWW = 4294967295
' EXPECT URWW = 50000
' EXPECT UC = 1
' EXPECT UQN = 4294967295
' EXPECT URN = 4293732729
