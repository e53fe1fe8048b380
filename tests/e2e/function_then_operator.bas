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
DIM E AS DWORD
DIM E2 AS DWORD
DIM ND AS DWORD
DIM R1 AS BYTE
DIM R2 AS BYTE
DIM R3 AS BYTE
DIM R4 AS BYTE
DIM R5 AS BYTE
DIM R6 AS BYTE
DIM R7 AS BYTE
DIM R8 AS BYTE
DIM R9 AS BYTE
DIM R10 AS BYTE
DIM R11 AS BYTE
DIM R12 AS BYTE
DIM R13 AS BYTE
DIM R14 AS BYTE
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
' LOOKDOWNL looks for a DWORD value in a list of constants up to 32 bits, by the numbers.
E = 70000
E2 = 4464                         ' 70000's low 16 bits
ND = -5
R10 = 9
R11 = 9
LOOKDOWNL 70000, [1, 70000], R1
LOOKDOWNL E, [1, 70000, 5], R2
LOOKDOWNL E2, [70000, 4464], R3
LOOKDOWNL E, > [80000, 69999, 5], R4
LOOKDOWNL W2, < [50, 70000], R5
LOOKDOWNL E, <= [69999, 70000], R6
LOOKDOWNL E, >= [70001, 70000], R7
LOOKDOWNL E, <> [70000, 70000, 3], R8
LOOKDOWNL ND, < [70000, 1], R9
LOOKDOWNL ND, [4294967291, 70000], R10
LOOKDOWNL E, [1, 70001], R11
R12 = LOOKDOWNL 70000, [5, 70000, 1]
LOOKDOWNL B2, > [70000, 50], R13
LOOKDOWNL E, > [70000, 1], R14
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
' EXPECT R1 = 1
' EXPECT R2 = 1
' EXPECT R3 = 1
' EXPECT R4 = 1
' EXPECT R5 = 1
' EXPECT R6 = 1
' EXPECT R7 = 1
' EXPECT R8 = 2
' EXPECT R9 = 0
' EXPECT R10 = 9
' EXPECT R11 = 9
' EXPECT R12 = 1
' EXPECT R13 = 1
' EXPECT R14 = 1
