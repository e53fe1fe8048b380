' PRINT's items on an HD44780 display (4-bit bus, RS on RB2, EN on RB3, data on RB4-RB7), read
' back from the pins: number items with and without a width, signed bytes, the I-forms, REP, STR
' of an array that holds a 0, a STRING variable, a DWORD with its top bit set, FLOAT places, an
' expression sent as one character, and quoted strings in line and from code memory.
DIM BV AS BYTE
DIM WV AS WORD
DIM DV AS DWORD
DIM FV AS FLOAT
DIM AR[10] AS BYTE
DIM ST AS STRING * 8
DIM I AS BYTE
BV = 200
WV = 1234
DV = 4294967295
FV = 12.345
FOR I = 0 TO 9
  AR[I] = 0
NEXT I
AR[0] = 97
AR[1] = 98
AR[2] = 99
AR[4] = 100
ST[0] = 72
ST[1] = 105
ST[2] = 0
PRINT DEC3 WV, ",", SDEC BV, ",", HEX WV, ",", IHEX 255, ",", ISDEC -5
PRINT REP "-"\5, STR AR, ST, BIN8 5, DEC 70000
PRINT DEC DV, " ", SDEC DV, " ", DEC FV, " ", DEC2 FV
BV = 64
PRINT BV + 1, "HELLO!", "HELLO"
' EXPECT LCD4 = I3>240000 I3>80000 I3>1600 I2 I2 I8 I0 IC I0 I6 D3 D2 D3 D3 D3 D4 D2 DC D2 DD D3 D5 D3 D6 D2 DC D3 D4 D4 D4 D3 D2 D2 DC D2 D4 D4 D6 D4 D6 D2 DC D2 D3 D2 DD D3 D5 D2 DD D2 DD D2 DD D2 DD D2 DD D6 D1 D6 D2 D6 D3 D4 D8 D6 D9 D3 D0 D3 D0 D3 D0 D3 D0 D3 D0 D3 D1 D3 D0 D3 D1 D3 D7 D3 D0 D3 D0 D3 D0 D3 D0 D3 D4 D3 D2 D3 D9 D3 D4 D3 D9 D3 D6 D3 D7 D3 D2 D3 D9 D3 D5 D2 D0 D2 DD D3 D1 D2 D0 D3 D1 D3 D2 D2 DE D3 D3 D3 D4 D3 D5 D2 D0 D3 D1 D3 D2 D2 DE D3 D3 D3 D4 D4 D1 D4 D8 D4 D5 D4 DC D4 DC D4 DF D2 D1 D4 D8 D4 D5 D4 DC D4 DC D4 DF
