' Parts of one-letter variables (stored as _D, _W ...) as items of statements that take item
' lists: every part word of a DWORD, WORD and BYTE in EWRITE (read back with EREAD, four bytes at a time, low first), number and
' character items in HSEROUT (read back from gpsim's usart module U1), STR$ into a string, SHOUT
' from the pin log, and part aliases of one-letter variables declared with DIM, one of them with a
' one-letter name itself. C and Z are also the device file's bit numbers.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ntx
' E2E-GPSIM attach ntx portc6 U1.RXPIN
' E2E-GPSIM U1.console = true
' E2E-CYCLES 40000000
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DIM D AS DWORD
DIM C AS DWORD
DIM W AS WORD
DIM Z AS WORD
DIM B AS BYTE
DIM HW AS D.WORD1
DIM HB AS C.BYTE2
DIM X AS C.HIGHWORD
DIM E0 AS DWORD
DIM E1 AS DWORD
DIM E2 AS DWORD
DIM E3 AS DWORD
DIM E4 AS DWORD
DIM E5 AS DWORD
DIM E6 AS DWORD
DIM E7 AS DWORD
DIM E8 AS BYTE
DIM S AS STRING * 12
D = $12345678
C = $9ABCDEF0
W = $ABCD
Z = $0102
B = 65
EWRITE 0, [D.WORD1, D.BYTE3, D.BYTE2, D.BYTE1, D.BYTE0, D.HIGHBYTE, D.LOWBYTE, D.WORD0, D.LOWWORD, D.HIGHWORD, D.WORD]
EWRITE 16, [W.HIGHBYTE, W.BYTE1, W.LOWBYTE, W.BYTE0, W.WORD, B.BYTE0, B.LOWBYTE, Z.HIGHBYTE, C.BYTE2]
EWRITE 26, [HW, HB, X, HW.HIGHBYTE, X.LOWBYTE]
E0 = EREAD 0
E1 = EREAD 4
E2 = EREAD 8
E3 = EREAD 12
E4 = EREAD 16
E5 = EREAD 20
E6 = EREAD 24
E7 = EREAD 28
E8 = EREAD 32
HSEROUT [DEC D.WORD1, ":", HEX C.BYTE3, ":", HEX Z.LOWBYTE, ":", B.BYTE0, ":", DEC HW, ":", HEX X]
S = STR$(DEC W.HIGHBYTE)
SHOUT PORTB.4, PORTB.5, MSBFIRST, [C.BYTE1 \ 8]
' The last characters are still in the port when HSEROUT returns.
DELAYMS 3
END
' EXPECT E0 = $34121234
' EXPECT E1 = $78127856
' EXPECT E2 = $56785678
' EXPECT E3 = $56781234
' EXPECT E4 = $CDCDABAB
' EXPECT E5 = $4141ABCD
' EXPECT E6 = $1234BC01
' EXPECT E7 = $129ABCBC
' EXPECT E8 = $BC
' EXPECT USART = 4660:9A:2:A:4660:9ABC
' EXPECT S = "171"
' EXPECT PIN RB4 = Z 0 1 0 1 0
