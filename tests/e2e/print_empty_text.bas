' An empty quoted text among the items of PRINT, LCDOUT, HRSOUT and HSEROUT sends nothing; before,
' it went out as the character 0 (a quoted text of one character or none is read elsewhere as a
' character's code, and "" as 0), a byte the display showed and the serial line sent. The text LCD
' is read back from its pins (4-bit bus, RS on RB2, EN on RB3), the serial line by gpsim's usart
' module. With guards before and after the string.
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
DIM G1 AS BYTE
DIM ST AS STRING * 6
DIM G2 AS WORD
DIM N AS BYTE
G1 = 99 : G2 = 1234
ST = "x" + "" + "y"
N = 2
CLS
PRINT "", "a", ""
LCDOUT "b", "", DEC N, ""
PRINT ""
HRSOUT "c", "", "d", ""
HSEROUT ["", "e", ""]
HRSOUT "|"
DELAYMS 3
END
' EXPECT G1 = 99
' EXPECT G2 = 1234
' EXPECT ST = "xy"
' EXPECT LCD4 = ... I0 I1 D6 D1 D6 D2 D3 D2
' EXPECT USART = cde|
