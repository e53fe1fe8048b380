' A function inside a STR$ item, alone and after a quoted text: its code and its routine may move
' FSR0 (VAL, LEN and STRCMP point it at their string, PULSIN and COUNTER at the pin's port,
' GETBIT at its variable), TBLPTR (LOOKUP) and the registers of the number routine (VAL leaves
' GEN4H and RPFH changed). The item keeps FSR0 at the string's next character and writes the
' digit count and its string's end after the function's code. STR$(DEC VAL(T, DEC)) gave "3" and
' wrote the bytes after T, STR$(DEC LEN(T)) "", PULSIN and COUNTER wrote digits into LATB.
' Each string has a guard byte before and after it; the values are worked out beside each line.
DIM G0 AS BYTE
DIM T AS STRING * 6
DIM G1 AS BYTE
DIM S1 AS STRING * 8
DIM G2 AS BYTE
DIM S2 AS STRING * 8
DIM G3 AS BYTE
DIM S3 AS STRING * 8
DIM G4 AS BYTE
DIM S4 AS STRING * 8
DIM G5 AS BYTE
DIM S5 AS STRING * 8
DIM G6 AS BYTE
DIM S6 AS STRING * 8
DIM G7 AS BYTE
DIM S7 AS STRING * 8
DIM G8 AS BYTE
DIM S8 AS STRING * 8
DIM G9 AS BYTE
DIM S9 AS STRING * 8
DIM G10 AS BYTE
DIM S10 AS STRING * 8
DIM G11 AS BYTE
DIM S11 AS STRING * 8
DIM G12 AS BYTE
DIM S12 AS STRING * 8
DIM G13 AS BYTE
DIM S13 AS STRING * 8
DIM G14 AS BYTE
DIM S14 AS STRING * 8
DIM G15 AS BYTE
DIM S15 AS STRING * 8
DIM G16 AS BYTE
DIM S16 AS STRING * 8
DIM G17 AS BYTE
DIM S17 AS STRING * 8
DIM G18 AS BYTE
DIM S18 AS STRING * 8
DIM G19 AS BYTE
DIM S19 AS STRING * 8
DIM G20 AS BYTE
DIM S20 AS STRING * 8
DIM G23 AS BYTE
DIM S21 AS STRING * 8
DIM G24 AS BYTE
DIM S22 AS STRING * 8
DIM G25 AS BYTE
DIM S23 AS STRING * 8
DIM G26 AS BYTE
DIM S24 AS STRING * 8
DIM G27 AS BYTE
DIM S25 AS STRING * 8
DIM G28 AS BYTE
DIM S26 AS STRING * 8
DIM G29 AS BYTE
DIM F AS FLOAT
DIM T2 AS STRING * 4
DIM G30 AS BYTE
DIM W AS WORD
DIM G21 AS BYTE
DIM B AS BYTE
DIM G22 AS BYTE
DIM LB AS BYTE
DIM LC AS BYTE
G0 = 100 : G1 = 101 : G2 = 102 : G3 = 103 : G4 = 104 : G5 = 105 : G6 = 106 : G7 = 107
G8 = 108 : G9 = 109 : G10 = 110 : G11 = 111 : G12 = 112 : G13 = 113 : G14 = 114 : G15 = 115
G16 = 116 : G17 = 117 : G18 = 118 : G19 = 119 : G20 = 120 : G21 = 121 : G22 = 122
G23 = 123 : G24 = 124 : G25 = 125 : G26 = 126 : G27 = 127 : G28 = 128 : G29 = 129 : G30 = 130
F = 16.0 : T2 = "16"
T = "123"
W = 5 : B = 2
LATB = 0 : LATC = 0
EWRITE 3, [42]
S1 = STR$(DEC VAL(T, DEC))                ' 123
S2 = STR$(DEC LEN(T))                     ' 3
S3 = STR$(DEC STRCMP(T, "123"))           ' 0: equal
S4 = "x" + STR$(DEC LEN(T))               ' x3
S5 = STR$(DEC GETBIT W, B)                ' bit 2 of 5 (101): 1
S6 = STR$(DEC PULSIN PORTB.0, 1)          ' no pulse: 0
S7 = STR$(DEC COUNTER PORTB.1, 2)         ' no edge: 0
S8 = STR$(DEC VAL(T, DEC) + 1)            ' 124, an expression with the function
S9 = STR$(DEC3 LEN(T))                    ' 003, with a digit count
S10 = STR$(HEX2 LEN(T) + 10)              ' 0D, the low byte's entry
S11 = STR$(IDEC LEN(T))                   ' #3, a prefix first
S12 = "v" + STR$(SDEC VAL(T, DEC)) + "!"  ' v123!
S13 = STR$(DEC LOOKUP B, [10, 20, 30])    ' 30
S14 = STR$(DEC LOOKDOWN 20, [10, 20, 30]) ' 1
S15 = STR$(DEC EREAD 3)                   ' 42
S16 = STR$(DEC NCD W)                     ' 3
S17 = STR$(DEC DCD B)                     ' 4
S18 = STR$(DEC ISQR 1000)                 ' 31
S19 = "[" + STR$(DEC DIG 123, 1) + "]"    ' [2]
S20 = STR$(DEC ABS(B - 7))               ' 5 (B - 7 is -5)
S21 = STR$(DEC ISIN 64)                  ' 127
S22 = "c" + STR$(DEC SIZEOF T)           ' c6
S23 = STR$(DEC LREAD8 NUMS[B])           ' 33
S24 = STR$(DEC CREAD NUMS + 1)           ' 22: an item reads one byte
S25 = STR$(DEC SQR(F))                   ' 4.000: a FLOAT function prints as a FLOAT
S26 = "q" + STR$(DEC2 SQR(VAL(T2, DEC)))  ' q4.00: VAL inside SQR, two places
LB = LATB : LC = LATC
GOTO OVER
NUMS: CDATA 11, 22, 33, 44
OVER:
' EXPECT S1 = "123"
' EXPECT S2 = "3"
' EXPECT S3 = "0"
' EXPECT S4 = "x3"
' EXPECT S5 = "1"
' EXPECT S6 = "0"
' EXPECT S7 = "0"
' EXPECT S8 = "124"
' EXPECT S9 = "003"
' EXPECT S10 = "0D"
' EXPECT S11 = "#3"
' EXPECT S12 = "v123!"
' EXPECT S13 = "30"
' EXPECT S14 = "1"
' EXPECT S15 = "42"
' EXPECT S16 = "3"
' EXPECT S17 = "4"
' EXPECT S18 = "31"
' EXPECT S19 = "[2]"
' EXPECT S20 = "5"
' EXPECT S21 = "127"
' EXPECT S22 = "c6"
' EXPECT S23 = "33"
' EXPECT S24 = "22"
' EXPECT S25 = "4.000"
' EXPECT S26 = "q4.00"
' EXPECT T2 = "16"
' EXPECT T = "123"
' EXPECT W = 5
' EXPECT B = 2
' EXPECT LB = 0
' EXPECT LC = 0
' EXPECT G0 = 100
' EXPECT G1 = 101
' EXPECT G2 = 102
' EXPECT G3 = 103
' EXPECT G4 = 104
' EXPECT G5 = 105
' EXPECT G6 = 106
' EXPECT G7 = 107
' EXPECT G8 = 108
' EXPECT G9 = 109
' EXPECT G10 = 110
' EXPECT G11 = 111
' EXPECT G12 = 112
' EXPECT G13 = 113
' EXPECT G14 = 114
' EXPECT G15 = 115
' EXPECT G16 = 116
' EXPECT G17 = 117
' EXPECT G18 = 118
' EXPECT G19 = 119
' EXPECT G20 = 120
' EXPECT G21 = 121
' EXPECT G22 = 122
' EXPECT G23 = 123
' EXPECT G24 = 124
' EXPECT G25 = 125
' EXPECT G26 = 126
' EXPECT G27 = 127
' EXPECT G28 = 128
' EXPECT G29 = 129
' EXPECT G30 = 130
