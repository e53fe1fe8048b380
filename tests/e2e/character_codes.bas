' A character above 127 in quotes is its unsigned code everywhere: the byte 0xE9 (Latin-1 e with
' an acute accent, written as that one byte in this file) is 233 in an assignment, an expression,
' a condition, a CASE, a LOOKDOWN, a string, a data table and a serial item. It used to be read
' as the signed byte -23: B = "é" stored 23 and LOOKDOWN refused "-23".
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ntx
' E2E-GPSIM attach ntx portc6 U1.RXPIN
' E2E-GPSIM U1.console = true
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DIM B AS BYTE
DIM N AS BYTE
DIM W AS WORD
DIM W2 AS WORD
DIM D AS DWORD
DIM IFB AS BYTE
DIM CASEB AS BYTE
DIM LD AS BYTE
DIM LD2 AS BYTE
DIM LU AS BYTE
DIM CR AS BYTE
DIM ER AS BYTE
DIM S AS STRING * 4
DIM S0 AS BYTE
DIM S1 AS BYTE
B = "é"
W = "é"
W2 = "é" * 2 + 1
D = "é"
N = 233
IFB = 0
IF N = "é" THEN IFB = 1
CASEB = 0
SELECT N
    CASE "a"
        CASEB = 2
    CASE "é"
        CASEB = 1
ENDSELECT
LD = 9
LOOKDOWN "é", [1, 233, 5], LD
LD2 = 9
LOOKDOWN N, ["aé"], LD2
LOOKUP 1, ["a", "é"], LU
S = "x" + "é"
S0 = S[0]
S1 = S[1]
CR = CREAD TBL
ER = EREAD 0
HSEROUT ["é", "!"]
DELAYMS 3
GOTO FINISH
TBL: CDATA "é"
' gpsim loads no data EEPROM record of a single byte: a second byte keeps the record whole.
EDATA "é", 0
FINISH:
' EXPECT B = 233
' EXPECT W = 233
' EXPECT W2 = 467
' EXPECT D = 233
' EXPECT IFB = 1
' EXPECT CASEB = 1
' EXPECT LD = 1
' EXPECT LD2 = 1
' EXPECT LU = 233
' EXPECT S0 = 120
' EXPECT S1 = 233
' EXPECT CR = 233
' EXPECT ER = 233
' gpsim's console shows a byte above 126 as <hex>.
' EXPECT USART = <E9>!
