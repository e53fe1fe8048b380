' The hardware serial port against gpsim's usart module U1 on RC6 (TX) and RC7 (RX), 9600 baud.
' U1 sends "Hi", a carriage return, "ABC" and "D"; the program reads the line into a string, the
' three letters into array elements and the "D" through HRSIN as a function, then answers "OK" and
' the number 1234 as text.
' gpsim 0.31 stalls its transmitter when BRG16 and BRGH are both set (the divide-by-4 mode
' HSERIAL_BAUD 9600 chooses at 64 MHz), so the registers are given for the divide-by-16 16-bit mode.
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
' E2E-GPSIM U1.tx = 72
' E2E-GPSIM U1.tx = 105
' E2E-GPSIM U1.tx = 13
' E2E-GPSIM U1.tx = 65
' E2E-GPSIM U1.tx = 66
' E2E-GPSIM U1.tx = 67
' E2E-GPSIM U1.tx = 68
' E2E-CYCLES 40000000
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DIM S AS STRING * 8
DIM BT[4] AS BYTE
DIM S0 AS BYTE
DIM S1 AS BYTE
DIM S2 AS BYTE
DIM GUARD AS BYTE
DIM FN AS BYTE
DIM E0 AS BYTE
DIM E1 AS BYTE
DIM E2 AS BYTE
DIM E3 AS BYTE
GUARD = 55
BT[3] = 99
HSERIN [S]
S0 = S[0]
S1 = S[1]
S2 = S[2]
HSERIN [BT[0], BT[1], BT[2]]
E0 = BT[0]
E1 = BT[1]
E2 = BT[2]
E3 = BT[3]
FN = HRSIN
HRSOUT "OK", DEC 1234
' The last two characters are still in the port when HRSOUT returns.
DELAYMS 3
' EXPECT S0 = 72
' EXPECT S1 = 105
' EXPECT S2 = 0
' EXPECT E0 = 65
' EXPECT E1 = 66
' EXPECT E2 = 67
' EXPECT E3 = 99
' EXPECT GUARD = 55
' EXPECT FN = 68
' EXPECT USART = OK1234
