' The built-in functions and the bit and counting statements with their operands and targets
' outside the access bank, in banks 1 to 5, some of them with their bytes in two banks, and bank 0
' selected before each statement (Z0 is a bank-0 variable). Code that tested or changed a bit
' without selecting its bank, or selected a bank right after a skip instruction (which the skip
' then jumped over), wrote into the wrong bank: every case checks its result and, where the stray
' write would land, that nothing else changed. The expected values are worked out beside each case.
DIM Z0 AS BYTE AT $80
' PAD is never used: it only pushes the plain variables below into bank 2. No variable is placed
' over the bytes of one declared AT, so PAD takes the first gap between those that holds it whole,
' $151 to $1FE (after C1 at $150, before WS1 at $1FF/$200), and the plain variables follow WS1.
DIM PAD[174] AS BYTE
DIM B1 AS BYTE AT $110
DIM W1 AS WORD AT $120
DIM F1 AS FLOAT AT $140
DIM C1 AS BYTE AT $150
DIM B2 AS BYTE AT $2C0
DIM W2 AS WORD AT $2C2
DIM D2 AS DWORD AT $2C4
DIM F2 AS FLOAT AT $2C8
DIM C2 AS BYTE AT $2CC
DIM B3 AS BYTE AT $310
DIM W3 AS WORD AT $320
DIM D3 AS DWORD AT $330
DIM F3 AS FLOAT AT $340
DIM C3 AS BYTE AT $350
DIM B4 AS BYTE AT $410
DIM W4 AS WORD AT $420
DIM F4 AS FLOAT AT $440
DIM C4 AS BYTE AT $450
DIM B5 AS BYTE AT $510
DIM W5 AS WORD AT $520
DIM F5 AS FLOAT AT $540
DIM C5 AS BYTE AT $550
' Bytes in two banks: $1FF/$200, $2FE-$301, $3FD-$400, $4FF/$500, $4FD-$500.
DIM WS1 AS WORD AT $1FF
DIM DS2 AS DWORD AT $2FE
DIM FS3 AS FLOAT AT $3FD
DIM WS4 AS WORD AT $4FF
DIM DS5 AS DWORD AT $4FB
' Bank-0 registers at the offsets of banked ones (B2, W2, D2, DS5, WS1's low byte): with bank 0
' selected, a write that misses its bank lands here.
DIM GC0 AS BYTE AT $C0
DIM GC2 AS WORD AT $C2
DIM GC4 AS DWORD AT $C4
DIM GFB AS DWORD AT $FB
DIM GFF AS BYTE AT $FF
' Plain variables after the arrays above: pushed into bank 2 by PAD. Each result is
' copied into one of them (R01 ...) as soon as it is formed.
DIM PB AS BYTE
DIM PW AS WORD
DIM PD AS DWORD
DIM R01 AS BYTE
DIM R02 AS BYTE
DIM R03 AS BYTE
DIM R04 AS BYTE
DIM R05 AS WORD
DIM R06 AS DWORD
DIM R07 AS FLOAT
DIM R08 AS FLOAT
DIM R09 AS WORD
DIM R10 AS WORD
DIM R11 AS WORD
DIM R12 AS DWORD
DIM R13 AS BYTE
DIM R14 AS FLOAT
DIM R15 AS WORD
DIM R16 AS WORD
DIM R17 AS BYTE
DIM R18 AS BYTE
DIM R19 AS WORD
DIM R20 AS BYTE
DIM R21 AS WORD
DIM R22 AS BYTE
DIM R23 AS BYTE
DIM R24 AS BYTE
DIM R25 AS WORD
DIM R26 AS WORD
DIM R27 AS DWORD
DIM R28 AS DWORD
DIM R29 AS WORD
DIM R30 AS WORD
DIM R31 AS WORD
DIM R32 AS WORD
DIM R33 AS WORD
DIM R34 AS WORD
DIM R35 AS WORD
DIM R36 AS DWORD
DIM R37 AS WORD
DIM R38 AS FLOAT
DIM R39 AS BYTE
DIM R40 AS BYTE
DIM R41 AS BYTE
DIM R42 AS WORD
DIM R43 AS WORD
DIM R44 AS BYTE
DIM R45 AS BYTE
DIM R46 AS WORD
DIM R47 AS DWORD
DIM R48 AS BYTE
DIM R49 AS BYTE
DIM R50 AS BYTE
DIM R51 AS BYTE
DIM R52 AS BYTE
DIM R53 AS WORD
DIM R54 AS DWORD
SYMBOL BT1 = C1.3
SYMBOL BT2 = C2.5
SYMBOL BT3 = C3.0
SYMBOL BT4 = C4.7
SYMBOL BT5 = C5.1

GC0 = 0 : GC2 = 0 : GC4 = 0 : GFB = 0 : GFF = 0

' ABS of a byte in line: the sign read and the negation in the target's bank.
B2 = 251 : Z0 = 1
B1 = ABS B2                     ' -5 as a signed byte
R01 = B1
' EXPECT R01 = 5
B3 = 200 : Z0 = 2
B3 = ABS B3                     ' -56
R02 = B3
' EXPECT R02 = 56
B4 = 5 : Z0 = 3
B5 = ABS -B4                    ' -5 is 251, -5 signed
R03 = B5
' EXPECT R03 = 5
Z0 = 4
B2 = ABS ~B4                    ' ~5 is 250, -6 signed
R04 = B2
' EXPECT R04 = 6
' ABS of a word, a dword and a float, into targets in two banks.
W3 = 65000 : Z0 = 5
WS1 = ABS W3                    ' 65000 - 65536 = -536
R05 = WS1
' EXPECT R05 = 536
D2 = -70000 : Z0 = 6
DS2 = ABS D2
R06 = DS2
' EXPECT R06 = 70000
F1 = -2.5 : Z0 = 7
FS3 = ABS F1
R07 = FS3
' EXPECT R07 = 2.5
F4 = -1.5 : Z0 = 8
F4 = ABS F4
R08 = F4
' EXPECT R08 = 1.5
F2 = -300.75 : Z0 = 9
W4 = ABS F2                     ' rounded to the nearest whole number
R09 = W4
' EXPECT R09 = 301
B2 = 251 : Z0 = 10
W5 = ABS B2
R10 = W5
' EXPECT R10 = 5
' ISIN and ICOS: 127 times the sine of angle/256 of a turn, sign-extended into the wider targets.
B3 = 192 : Z0 = 11
WS4 = ISIN B3                   ' 270 degrees: -127 is 65536 - 127
R11 = WS4
' EXPECT R11 = 65409
B1 = 128 : Z0 = 12
DS5 = ICOS B1                   ' 180 degrees: -127 is 2^32 - 127
R12 = DS5
' EXPECT R12 = 4294967169
B4 = 64 : Z0 = 13
B5 = ISIN B4
R13 = B5
' EXPECT R13 = 127
B2 = 192 : Z0 = 14
F3 = ISIN B2
R14 = F3
' EXPECT R14 = -127.0
B5 = 0 : Z0 = 15
W2 = ICOS B5
R15 = W2
' EXPECT R15 = 127
B1 = 128 : Z0 = 16
PW = ISIN B1                    ' 180 degrees: 0
R16 = PW
' EXPECT R16 = 0
' NCD, DCD, ISQR, DIG.
W1 = 1000 : Z0 = 17
B3 = NCD W1                     ' 1000 < 1024 = 2^10
R17 = B3
' EXPECT R17 = 10
B4 = 37 : Z0 = 18
B2 = NCD B4                     ' 37 < 64 = 2^6
R18 = B2
' EXPECT R18 = 6
B5 = 11 : Z0 = 19
W3 = DCD B5                     ' 2^11
R19 = W3
' EXPECT R19 = 2048
W4 = 1000 : Z0 = 20
B1 = ISQR W4                    ' 31 * 31 = 961, 32 * 32 = 1024
R20 = B1
' EXPECT R20 = 31
D3 = 1000000 : Z0 = 21
W5 = ISQR D3
R21 = W5
' EXPECT R21 = 1000
W2 = 1234 : Z0 = 22
B4 = DIG W2, 1
R22 = B4
' EXPECT R22 = 3
' GETBIT, SETBIT, CLEARBIT, LOADBIT with constant and variable bit numbers.
W5 = 4096 : B3 = 12 : Z0 = 23
PB = GETBIT W5, B3
R23 = PB
' EXPECT R23 = 1
Z0 = 24
B2 = GETBIT W5, 11
R24 = B2
' EXPECT R24 = 0
WS1 = 0 : Z0 = 25
SETBIT WS1, 12
R25 = WS1
' EXPECT R25 = 4096
W3 = $1034 : B5 = 9 : Z0 = 26
SETBIT W3, B5                   ' $1034 + $200
R26 = W3
' EXPECT R26 = 4660
DS2 = $FFFFFFFF : Z0 = 27
CLEARBIT DS2, 20                ' $FFFFFFFF - $100000
R27 = DS2
' EXPECT R27 = 4293918719
D3 = 255 : B1 = 7 : Z0 = 28
CLEARBIT D3, B1
R28 = D3
' EXPECT R28 = 127
W1 = 1234 : B2 = 7              ' B2 leaves bank 2 selected
LOADBIT W1, 12, 1               ' 1234 + 4096
R29 = W1
' EXPECT R29 = 5330
W4 = 1234 : Z0 = 29
LOADBIT W4, 12, 1
R30 = W4
' EXPECT R30 = 5330
WS4 = 0 : C3 = 1 : Z0 = 30
LOADBIT WS4, 8, BT3             ' bit 0 of C3 into bit 8: 256
R31 = WS4
' EXPECT R31 = 256
WS1 = 0 : B4 = 3 : Z0 = 31
LOADBIT WS1, 9, B4              ' the low bit of 3 into bit 9: 512
R32 = WS1
' EXPECT R32 = 512
W2 = 0 : B1 = 15 : B5 = 1 : Z0 = 32
LOADBIT W2, B1, B5              ' bit 15: 32768
R33 = W2
' EXPECT R33 = 32768
W3 = 65535 : C2 = $20 : Z0 = 33
LOADBIT W3, BT2, 0              ' bit number BT2 = 1: 65535 - 2
R34 = W3
' EXPECT R34 = 65533
' INC and DEC across a bank boundary inside the variable.
WS1 = 255 : Z0 = 34
INC WS1
R35 = WS1
' EXPECT R35 = 256
DS5 = 65535 : Z0 = 35
INC DS5
R36 = DS5
' EXPECT R36 = 65536
WS4 = 0 : Z0 = 36
DEC WS4
R37 = WS4
' EXPECT R37 = 65535
F5 = 1.5 : Z0 = 37
INC F5
R38 = F5
' EXPECT R38 = 2.5
B3 = 0 : Z0 = 38
DEC B3
R39 = B3
' EXPECT R39 = 255
' SWAP of bytes, words and bits in two banks.
B1 = 17 : B5 = 99 : Z0 = 39
SWAP B1, B5
R40 = B1
' EXPECT R40 = 99
R41 = B5
' EXPECT R41 = 17
W2 = 1111 : WS4 = 2222 : Z0 = 40
SWAP W2, WS4
R42 = W2
' EXPECT R42 = 2222
R43 = WS4
' EXPECT R43 = 1111
C1 = $08 : C4 = 0 : Z0 = 41
SWAP BT1, BT4                   ' C1.3 = 1 and C4.7 = 0 change places
R44 = C1
' EXPECT R44 = 0
R45 = C4
' EXPECT R45 = 128
' ROL and ROR with the carry from a bit or a constant.
WS1 = $4001 : C3 = 1 : Z0 = 42
ROL WS1, BT3                    ' $8003, the top bit 0 out
R46 = WS1
' EXPECT R46 = 32771
DS2 = 2 : Z0 = 43
ROR DS2, SET                    ' $80000001
R47 = DS2
' EXPECT R47 = 2147483649
' Bits from bits, bytes and back, each in another bank.
C5 = $02 : C2 = 0 : Z0 = 44
BT2 = BT5                       ' C2.5 from C5.1
R48 = C2
' EXPECT R48 = 32
B4 = 1 : C3 = 0 : Z0 = 45
BT3 = B4
R49 = C3
' EXPECT R49 = 1
C4 = $80 : Z0 = 46
B1 = BT4
R50 = B1
' EXPECT R50 = 1
C1 = 0 : C5 = 0 : Z0 = 47
BT1 = BT2 & BT4                 ' 1 and 1
R51 = C1
' EXPECT R51 = 8
Z0 = 48
BT5 = BT2 ^ BT4                 ' 1 xor 1
R52 = C5
' EXPECT R52 = 0
' 8.8 fixed point: the whole part rounded down, sign-extended into a word in two banks.
W2 = -640 : Z0 = 49
WS1 = FIX8_8TOINT(W2)           ' -2.5 rounds down to -3
R53 = WS1
' EXPECT R53 = 65533
PD = 70000 : Z0 = 50
PD = ABS PD
R54 = PD
' EXPECT R54 = 70000
' Nothing strayed into bank 0.
' EXPECT GC0 = 0
' EXPECT GC2 = 0
' EXPECT GC4 = 0
' EXPECT GFB = 0
' EXPECT GFF = 0
' EXPECT Z0 = 50
