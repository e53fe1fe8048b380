' A list continued over "_" whose next line starts with quoted text holding ':' goes on as the
' list, in CDATA, EDATA, LOOKUP and HRSOUT. The continued lines were read as statements of their
' own in the first pass, `"c:d", _` as a label `"C`, and the second such line was "Duplicate
' Label Name Found". A remark ending in "_" still leaves the next line a statement of its own.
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
DIM I AS BYTE
DIM C3 AS BYTE
DIM C7 AS BYTE
DIM C8 AS BYTE
DIM E4 AS BYTE
DIM E8 AS BYTE
DIM L4 AS BYTE
DIM L6 AS BYTE
DIM AFTER AS BYTE
C3 = CREAD TB + 3
C7 = CREAD TB + 7
C8 = CREAD TB + 8
E4 = EREAD 4
E8 = EREAD 8
I = 4
LOOKUP I, ["a:b", _
 "c:d", _
 "x:y"], L4
I = 6
LOOKUP I, ["a:b", _
 "c:d", _
 "x:y"], L6
HRSOUT "a:b", _
 "c:d", _
 "e:f"
DELAYMS 12
GOTO PASTREM
AFTER = 9
' A remark goes on over no line: the label after this one is a label.
REM a remark that ends in _
PASTREM:
AFTER = AFTER + 1
GOTO FINISH
TB: CDATA "a:b", _
 "c:d", _
 "e:f"
' gpsim loads no data EEPROM record of a single byte: a tenth byte keeps the second record whole.
EDATA "a:b", _
 "c:d", _
 "e:f", 0
FINISH:
' EXPECT C3 = 99
' EXPECT C7 = 58
' EXPECT C8 = 102
' EXPECT E4 = 58
' EXPECT E8 = 102
' EXPECT L4 = 58
' EXPECT L6 = 120
' EXPECT AFTER = 1
' EXPECT USART = a:bc:de:f
