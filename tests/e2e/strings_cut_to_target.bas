' A substring longer than its target is cut to the target as any text is: its start is kept.
' RIGHT$(SRC, 7) of "ID=NODE-042;OK" is "-042;OK", so a STRING * 5 receives "-042;" (it used to
' receive the last five characters, "42;OK"), as LEFT$ and MID$ give the start of theirs. The
' same after another item, from code memory, and through a temporary string in a condition and a
' serial item. A guard byte after the target keeps its value.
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
DIM R AS STRING * 5 AT $300
DIM GUARD AS BYTE AT $306
DIM SRC AS STRING * 20
DIM L AS STRING * 5
DIM M AS STRING * 5
DIM X AS STRING * 5
DIM RC AS STRING * 5
DIM RW AS STRING * 20
DIM R0 AS STRING * 5
DIM RS AS STRING * 5
DIM N AS BYTE
DIM IFR AS BYTE
GUARD = 77
SRC = "ID=NODE-042;OK"
R = RIGHT$(SRC, 7)
L = LEFT$(SRC, 7)
M = MID$(SRC, 4, 7)
X = "x" + RIGHT$(SRC, 7)
RC = RIGHT$("ID=NODE-042;OK", 7)
N = 7
RW = RIGHT$(SRC, N)
R0 = RIGHT$(SRC, 0)
RS = RIGHT$(SRC, 3)
IFR = 0
IF RIGHT$(SRC, 7) = "-042;OK" THEN IFR = 1
HSEROUT [RIGHT$(SRC, 6), "|"]
DELAYMS 3
' EXPECT R = "-042;"
' EXPECT GUARD = 77
' EXPECT L = "ID=NO"
' EXPECT M = "NODE-"
' EXPECT X = "x-042"
' EXPECT RC = "-042;"
' EXPECT RW = "-042;OK"
' EXPECT R0 = ""
' EXPECT RS = ";OK"
' EXPECT IFR = 1
' EXPECT USART = 042;OK|
