' A constant expression written with a leading sign is printed, or written to the EEPROM, in the
' width its folded value needs: outside 0 to 65535 that is 32 bits, as for 65535 + 1. The items
' read the sign apart from the rest, and the width came from the rest alone: STR$(DEC -255 * 2)
' gave "65026", and -65535 >> 3 printed 57344 (SDEC -8192, and EWRITE then EREAD into a DWORD
' 57344). >> shifts zeros in from the left of the 32-bit value: 536862720.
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
DIM S1 AS STRING * 16
DIM S2 AS STRING * 16
DIM S3 AS STRING * 16
DIM S4 AS STRING * 16
DIM S5 AS STRING * 16
DIM S6 AS STRING * 16
DIM S7 AS STRING * 16
DIM D1 AS DWORD
DIM D2 AS DWORD
DIM W1 AS WORD
DIM S8 AS STRING * 16
DIM S9 AS STRING * 16
DIM D3 AS DWORD
DIM W0 AS WORD
W0 = 0
S1 = STR$(DEC -255 * 2)
S2 = STR$(DEC -65535 >> 3)
S3 = STR$(SDEC -65535 >> 3)
S4 = STR$(SDEC -255 * 2)
S5 = STR$(HEX -255 * 2)
S6 = STR$(DEC 65535 + 1)
' The sign of a constant expression inside 0 to 65535 keeps the WORD: -(-255 * 2) is 510.
S7 = STR$(DEC -2 * -255)
' A constant term with its sign beside a variable is weighed the same way; a single constant is not.
S8 = STR$(DEC -255 * 2 + W0)
S9 = STR$(DEC -5 + W0)
EWRITE 12, [-255 * 2 + W0]
D3 = EREAD 12
EWRITE 0, [-65535 >> 3, -255 * 2]
D1 = EREAD 0
D2 = EREAD 4
EWRITE 8, [-2 * -255]
W1 = EREAD 8
HRSOUT DEC -255 * 2, ",", SDEC -65535 >> 3, ",", HEX ~255 * 2, 13
' The last characters leave the shift register after the statement.
DELAYMS 20
' EXPECT S1 = "4294966786"
' EXPECT S2 = "536862720"
' EXPECT S3 = "536862720"
' EXPECT S4 = "-510"
' EXPECT S5 = "FFFFFE02"
' EXPECT S6 = "65536"
' EXPECT S7 = "510"
' EXPECT D1 = 536862720
' EXPECT D2 = 4294966786
' EXPECT W1 = 510
' EXPECT S8 = "4294966786"
' EXPECT S9 = "65531"
' EXPECT D3 = 4294966786
' EXPECT USART = 4294966786,536862720,FFFFFE00\r
