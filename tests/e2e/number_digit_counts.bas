' A digit count beyond a BYTE's or WORD's own digits: the value is written in all of its own
' positions and no more (5 for DEC, 4 for HEX, 16 for BIN), in STR$ and HRSOUT alike; a DWORD
' takes the whole count, zeros beyond its tenth decimal digit included. The usart module U1 on
' RC6/RC7 reads HRSOUT's text; guards stand beside the strings.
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
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DIM GA AS BYTE
DIM S AS STRING * 12
DIM GB AS BYTE
DIM T AS STRING * 12
DIM U AS STRING * 12
DIM V AS STRING * 24
DIM X AS STRING * 12
DIM Y AS STRING * 12
DIM B AS BYTE
DIM W AS WORD
DIM D AS DWORD
GA = 85 : GB = 170
B = 20 : W = 1234 : D = 20
S = STR$(HEX7 B)
T = STR$(HEX5 W)
U = STR$(DEC7 B)
V = STR$(BIN20 W)
X = STR$(DEC10 W) + "|"
Y = STR$(DEC7 D) + "|"
HRSOUT HEX7 B, ",", DEC7 W, ",", HEX8 D, ",", DEC3 W, ",", BIN18 B, ",", DEC W
DELAYMS 5
END
' EXPECT S = "0014"
' EXPECT T = "04D2"
' EXPECT U = "00020"
' EXPECT V = "0000010011010010"
' EXPECT X = "01234|"
' EXPECT Y = "0000020|"
' EXPECT GA = 85
' EXPECT GB = 170
' EXPECT USART = 0014,01234,00000014,234,0000000000010100,1234
