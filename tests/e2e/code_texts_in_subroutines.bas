' A CSTR item and a table's label item in subroutines of every sending statement (HRSOUT,
' HSEROUT, RSOUT, DEBUG, SEROUT) and in a string assignment, each called right after a LOOKUP
' loaded TBLPTR and a subroutine's CREAD moved it. Each statement loads TBLPTRH and TBLPTRU and
' hands the text's low byte in W to "c@strout", which puts it in TBLPTRL; the code verifier took
' every such call for a use of the LOOKUP's TBLPTR. The usart module U1 listens on RC6 (HRSOUT,
' HSEROUT at 9600 baud); RSOUT, DEBUG and SEROUT send on pins nothing reads.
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
DIM C AS BYTE
DIM SUM AS WORD
DIM S AS STRING * 20
LOOKUP 2, [11, 22, 33, 44], B
GOSUB MOVE
GOSUB S1
SUM = SUM + B
LOOKUP 1, [11, 22, 33, 44], B
GOSUB MOVE
GOSUB S2
SUM = SUM + B
LOOKUP 3, [11, 22, 33, 44], B
GOSUB MOVE
GOSUB S3
SUM = SUM + B
LOOKUP 0, [11, 22, 33, 44], B
GOSUB MOVE
GOSUB S4
SUM = SUM + B
LOOKUP 1, [11, 22, 33, 44], B
GOSUB MOVE
GOSUB S5
SUM = SUM + B
LOOKUP 2, [11, 22, 33, 44], B
GOSUB MOVE
GOSUB S6
SUM = SUM + B
END
S1:
HRSOUT CSTR HELLO, "x"
RETURN
S2:
RSOUT CSTR HELLO, WORLD
RETURN
S3:
S = CSTR HELLO
S = S + CSTR WORLD
RETURN
S4:
HSEROUT [CSTR WORLD, HELLO]
RETURN
S5:
DEBUG CSTR HELLO
RETURN
S6:
SEROUT PORTB.1, 84, [CSTR HELLO, WORLD]
RETURN
MOVE:
C = CREAD NUMS + 1
RETURN
HELLO: CDATA "Hi", 0
WORLD: CDATA "Yo", 0
NUMS: CDATA 11, 22, 33, 44
' EXPECT USART = HixYoHi
' EXPECT S = "HiYo"
' EXPECT SUM = 165
' EXPECT C = 22
