' A quoted text's escapes (\t, \n, \r, \\, and the others) are one character each wherever the
' text stands: a string assignment, a joined item, LEN of a quoted text, a condition, a CASE
' value, a one-character constant, HRSOUT, CDATA and EDATA tables, and LOOKUP. A backslash before
' any other letter stands for itself. A string assignment, a join, LEN and HRSOUT used to keep the
' two characters, so after S = "A\tB" the condition S = "A\tB" was false and LEN S was 4.
' A double quote is the number item 34 (the escape of a quote is refused at its line).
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
DIM S AS STRING * 12
DIM S2 AS STRING * 12
DIM S3 AS STRING * 12
DIM S4 AS STRING * 12
DIM L1 AS BYTE
DIM L2 AS BYTE
DIM L3 AS BYTE
DIM L4 AS BYTE
DIM C1 AS BYTE
DIM C2 AS BYTE
DIM C3 AS BYTE
DIM C4 AS BYTE
DIM C5 AS BYTE
DIM K1 AS BYTE
DIM K2 AS BYTE
DIM K3 AS BYTE
DIM K4 AS BYTE
DIM T1 AS BYTE
DIM T2 AS BYTE
DIM T3 AS BYTE
DIM E1 AS BYTE
DIM E2 AS BYTE
DIM E3 AS BYTE
DIM U1 AS BYTE
DIM U2 AS BYTE
DIM I AS BYTE
S = "A\tB"
L1 = LEN(S)
K1 = S[1]
C1 = 0
IF S = "A\tB" THEN C1 = 1
S2 = "X"
S2 = S2 + "\r\n"
L2 = LEN(S2)
K2 = S2[1]
K3 = S2[2]
S3 = "a\\b\qc"
L3 = LEN(S3)
K4 = S3[1]
S4 = "A" + 34 + "B"
L4 = LEN("P\tQ\\")
C2 = 0
SELECT S
    CASE "A\tB"
        C2 = 1
    CASE ELSE
        C2 = 2
END SELECT
C3 = "\t"
C4 = 0
IF C3 = "\t" THEN C4 = 1
C5 = "\\" + 1
T1 = CREAD TBL + 1
T2 = CREAD TBL + 2
T3 = CREAD TBL + 3
E1 = EREAD 1
E2 = EREAD 2
E3 = EREAD 3
I = 1
LOOKUP I, ["\t\n"], U1
I = 1
LOOKUP I, ["A\r\n"], U2
HRSOUT "ab\\c\r\n", "\\", "x\n"
' The last characters are still in the port when HRSOUT returns.
DELAYMS 3
END
TBL: CDATA "x\ty\r"
EE EDATA "e\n\\f"
' EXPECT L1 = 3
' EXPECT K1 = 9
' EXPECT C1 = 1
' EXPECT L2 = 3
' EXPECT K2 = 13
' EXPECT K3 = 10
' EXPECT L3 = 6
' EXPECT K4 = 92
' EXPECT S3 = "a\\b\\qc"
' EXPECT L4 = 4
' EXPECT S4 = "A\"B"
' EXPECT C2 = 1
' EXPECT C3 = 9
' EXPECT C4 = 1
' EXPECT C5 = 93
' EXPECT T1 = 9
' EXPECT T2 = 121
' EXPECT T3 = 13
' EXPECT E1 = 10
' EXPECT E2 = 92
' EXPECT E3 = 102
' EXPECT U1 = 10
' EXPECT U2 = 13
' EXPECT USART = ab\\c\r\n\\x\n
