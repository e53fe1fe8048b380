' HSERIN's DEC, HEX and BIN items against gpsim's usart module U1 (RC6 TX, RC7 RX, 9600 baud).
' U1 sends "abc99z--3x70000 70000 1Fz123-7q101;": leading non-digits are skipped, a "-" among
' them makes the number negative, the first non-digit after the digits ends the number and is
' consumed, a digit count stops after that many digits and leaves the rest in the port, a WORD
' keeps the low 16 bits. Then nothing more arrives and the time-out label is taken.
' Registers as in serial_usart.bas (gpsim 0.31 stalls with BRG16 and BRGH both set).
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ntx
' E2E-GPSIM attach ntx portc6 U1.RXPIN
' E2E-GPSIM node nrx
' E2E-GPSIM attach nrx portc7 U1.TXPIN
' E2E-GPSIM U1.console = true
' E2E-GPSIM U1.tx = 97
' E2E-GPSIM U1.tx = 98
' E2E-GPSIM U1.tx = 99
' E2E-GPSIM U1.tx = 57
' E2E-GPSIM U1.tx = 57
' E2E-GPSIM U1.tx = 122
' E2E-GPSIM U1.tx = 45
' E2E-GPSIM U1.tx = 45
' E2E-GPSIM U1.tx = 51
' E2E-GPSIM U1.tx = 120
' E2E-GPSIM U1.tx = 55
' E2E-GPSIM U1.tx = 48
' E2E-GPSIM U1.tx = 48
' E2E-GPSIM U1.tx = 48
' E2E-GPSIM U1.tx = 48
' E2E-GPSIM U1.tx = 32
' E2E-GPSIM U1.tx = 55
' E2E-GPSIM U1.tx = 48
' E2E-GPSIM U1.tx = 48
' E2E-GPSIM U1.tx = 48
' E2E-GPSIM U1.tx = 48
' E2E-GPSIM U1.tx = 32
' E2E-GPSIM U1.tx = 49
' E2E-GPSIM U1.tx = 70
' E2E-GPSIM U1.tx = 122
' E2E-GPSIM U1.tx = 49
' E2E-GPSIM U1.tx = 50
' E2E-GPSIM U1.tx = 51
' E2E-GPSIM U1.tx = 45
' E2E-GPSIM U1.tx = 55
' E2E-GPSIM U1.tx = 113
' E2E-GPSIM U1.tx = 49
' E2E-GPSIM U1.tx = 48
' E2E-GPSIM U1.tx = 49
' E2E-GPSIM U1.tx = 59
' E2E-CYCLES 40000000
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DIM A AS BYTE
DIM WN AS WORD
DIM W7 AS WORD
DIM D7 AS DWORD
DIM H AS BYTE
DIM T AS BYTE
DIM REST AS BYTE
DIM NEG AS DWORD
DIM BITS[3] AS WORD
DIM BB AS BYTE
DIM BV AS WORD
DIM TMO AS BYTE
DIM LAST AS WORD
TMO = 0
LAST = 1
HSERIN [DEC A, DEC WN, DEC W7, DEC D7, HEX H, DEC2 T, REST]
HRSIN {200, GONE}, DEC NEG, BIN BITS[1], DEC BB
HRSIN {200, GONE}, DEC LAST
TMO = 2
GONE:
TMO = TMO + 1
BV = BITS[1]
' EXPECT A = 99
' EXPECT WN = 65533
' EXPECT W7 = 4464
' EXPECT D7 = 70000
' EXPECT H = 31
' EXPECT T = 12
' EXPECT REST = 51
' EXPECT NEG = 4294967289
' EXPECT BV = 5
' EXPECT TMO = 1
' EXPECT LAST = 1
