' A STRING variable shorter than its size goes out up to its terminating zero and no further,
' through every serial statement that sends strings: HRSOUT and HSEROUT on the hardware port (the
' usart module U1 on RC6), RSOUT, DEBUG and SEROUT on RB2 (the usart module U2). After each
' string a digit names the statement; a zero byte sent after "AB" would show in the text.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ntx
' E2E-GPSIM attach ntx portc6 U1.RXPIN
' E2E-GPSIM U1.console = true
' E2E-GPSIM module load usart U2
' E2E-GPSIM U2.rxbaud = 9600
' E2E-GPSIM U2.txbaud = 9600
' E2E-GPSIM node nsw
' E2E-GPSIM attach nsw portb2 U2.RXPIN
' E2E-GPSIM U2.console = true
' gpsim 0.31 stalls its transmitter when BRG16 and BRGH are both set (the divide-by-4 mode
' HSERIAL_BAUD 9600 chooses at 64 MHz), so the registers are given for the divide-by-16 16-bit mode.
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DIM T AS STRING * 8
DIM DONE AS BYTE
HIGH PORTB.2
DELAYMS 2
T = "AB"
HRSOUT T, "1"
HSEROUT [T, "2"]
DELAYMS 5
RSOUT T, "3"
DEBUG T, "4"
SEROUT PORTB.2, 84, [T, "5"]
DELAYMS 2
DONE = 1
' EXPECT DONE = 1
' EXPECT USART = AB1AB2AB3AB4AB5
