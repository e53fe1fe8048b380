' A constant divisor beyond 2147483647 is negative in the 32 bits the expression works in
' while DWORDs are signed (4294967295 is -1, 4294967291 is -5): the quotient takes its sign in
' every target, the remainder is that of the values without their signs.
DIM W2 AS WORD
DIM B AS BYTE
DIM BK AS BYTE AT $2F0
DIM T AS BIT
DIM RB AS BYTE
DIM RW AS WORD
DIM RD AS DWORD
DIM QB AS BYTE
DIM QW AS WORD
DIM MW AS WORD
DIM ZW AS WORD
DIM KW AS WORD
DIM TW AS WORD
DIM C AS BYTE
W2 = 255
B = 200
BK = 17
T = 1
RB = W2 / 4294967295         ' -255: low byte 1
RW = W2 / 4294967295         ' 65281
RD = W2 / 4294967295         ' -255
QB = B / 4294967291          ' -40: low byte 216
QW = BK / 4294967291         ' -3: 65533
MW = W2 // 4294967291        ' 255 // 5 = 0
KW = BK // 4294967291        ' 2
ZW = W2 / 4294901760         ' -65536: the quotient is 0
TW = T / 4294967295          ' -1: 65535
C = 0
IF W2 / 4294967295 = -255 THEN C = C + 1
IF W2 / 4294967295 < 0 THEN C = C + 2
END
' EXPECT RB = 1
' EXPECT RW = 65281
' EXPECT RD = -255
' EXPECT QB = 216
' EXPECT QW = 65533
' EXPECT MW = 0
' EXPECT KW = 2
' EXPECT ZW = 0
' EXPECT TW = 65535
' EXPECT C = 3
