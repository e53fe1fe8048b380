' A bracketed function followed by an operator is the first operand of an expression wherever a
' statement takes an expression: STR$(DEC ABS(WX) + 1) was "Closing parenthasis missing!", HRSOUT
' DEC ABS(WX) + 1 "Comma missing" (the statement stopped after the call). Chained MAX/MIN of
' byte operands into a DWORD were "Unsupported Minimum operation!", two signed constants in one
' operation beside a variable "Unrecognised, or Unsupported Expression type!".
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ntx
' E2E-GPSIM attach ntx portc6 U1.RXPIN
' E2E-GPSIM U1.console = true
' E2E-CYCLES 60000000
' gpsim 0.31 stalls its transmitter in the divide-by-4 mode: the registers of the divide-by-16 one.
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DECLARE STACK_SIZE = 20
DIM S AS STRING * 10
DIM S2 AS STRING * 10
DIM WX AS WORD
DIM W AS WORD
DIM W2 AS WORD
DIM W3 AS WORD
DIM W4 AS WORD
DIM W5 AS WORD
DIM W6 AS WORD
DIM D AS DWORD
DIM D2 AS DWORD
DIM D3 AS DWORD
DIM D4 AS DWORD
DIM B1 AS BYTE
DIM B2 AS BYTE
DIM E1 AS BYTE
DIM I AS BYTE
DIM N AS BYTE
WX = 65531                        ' -5 as a signed WORD: ABS(WX) is 5
B1 = 200
B2 = 100
S = STR$(DEC ABS(WX) + 1)
S2 = STR$(DEC ABS(WX) << 2)
HRSOUT DEC ABS(WX) + 1, ",", DEC ABS(WX) * 3, ",", SDEC -ABS(WX) + 1, ",", DEC ABS(WX) + 70000, 13
PUSH WORD ABS(WX) << 11
POP W2
EWRITE 0, [ABS(WX) + 1]
E1 = EREAD 0
W = ABS(WX) + 1
W3 = -ABS(WX) + 1
N = 0
FOR I = ABS(WX) + 1 TO 8
    N = N + 1
NEXT
D = B1 MIN B2 MIN B1
D2 = B1 MAX B2 MAX 300
D3 = B2 MAX B1 MAX 70000
W4 = B1 + (-1 | -1)
W5 = B1 + (-2 & -3)
W6 = B1 + (~1 ^ -1)
D4 = B1 + (-1 | -1)
' The last characters leave the shift register after the statement.
DELAYMS 20
END
' EXPECT S = "6"
' EXPECT S2 = "20"
' EXPECT USART = 6,15,-4,70005\r
' EXPECT W2 = 10240
' EXPECT E1 = 6
' EXPECT W = 6
' EXPECT W3 = 65532
' EXPECT N = 3
' EXPECT D = 100
' EXPECT D2 = 300
' EXPECT D3 = 70000
' EXPECT W4 = 199
' EXPECT W5 = 196
' EXPECT W6 = 201
' EXPECT D4 = 199
