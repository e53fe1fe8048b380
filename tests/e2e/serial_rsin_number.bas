' RSIN's number items on RB3 at 9600 baud, fed by gpsim's usart module U1 with the characters
' "abc99z--3x70000 70000 1Fz123" back to back: each number routine is back in the receiver
' before the next start bit. Then nothing more comes and RSIN_TIMEOUT 10 ends the last item.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM node nrx
' E2E-GPSIM attach nrx portb3 U1.TXPIN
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
DECLARE RSIN_TIMEOUT 10
DIM A AS BYTE
DIM WN AS WORD
DIM W7 AS WORD
DIM D7 AS DWORD
DIM H AS BYTE
DIM T AS WORD
DIM REST AS BYTE
DIM TMO AS BYTE
DIM LAST AS WORD
LAST = 1
RSIN DEC A, DEC WN, DEC W7, DEC D7, HEX H, DEC2 T, REST
RSIN {GONE}, DEC LAST
TMO = 2
GONE:
TMO = TMO + 1
' EXPECT A = 99
' EXPECT WN = 65533
' EXPECT W7 = 4464
' EXPECT D7 = 70000
' EXPECT H = 31
' EXPECT T = 12
' EXPECT REST = 51
' EXPECT TMO = 1
' EXPECT LAST = 1
