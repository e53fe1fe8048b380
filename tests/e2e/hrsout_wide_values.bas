' HRSOUT prints a value beyond a WORD in full: ABS of a constant a WORD cannot hold is a DWORD
' (ABS(-70000) printed 4464 and ABS(65536) printed 0), and an expression with such a constant is
' worked out and printed in 32 bits (B + 70000 printed 4664 for B = 200).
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
DIM B AS BYTE
B = 200
HRSOUT DEC ABS(-70000), ",", DEC ABS(65536), ",", DEC B + 70000, ",", SDEC B + -70000, 13
' The last characters leave the shift register after the statement.
DELAYMS 20
' EXPECT USART = 70000,65536,70200,-69800\r
