' STR of a 256-byte array sends its 256 bytes in every list that hands the array to the string
' routine: HRSOUT and HSEROUT on the hardware port (the usart module U1 on RC6), RSOUT, DEBUG and
' SEROUT on RB2 (the usart module U2). The count 256 was loaded into a byte as 0 and nothing was
' sent. A is "abc..." (256 letters a to z over and over), B the same in capitals, 255 of them;
' after each item a digit names the statement.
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
' E2E-CYCLES 60000000
' gpsim 0.31 stalls its transmitter when BRG16 and BRGH are both set (the divide-by-4 mode
' HSERIAL_BAUD 9600 chooses at 64 MHz), so the registers are given for the divide-by-16 16-bit mode.
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DIM A[256] AS BYTE
DIM B[255] AS BYTE
DIM I AS WORD
DIM DONE AS BYTE
HIGH PORTB.2
FOR I = 0 TO 255
    A[I] = "a" + I // 26
    IF I < 255 THEN B[I] = "A" + I // 26
NEXT
DELAYMS 2
HRSOUT STR A, "1"
HSEROUT [STR A\256, "2"]
DELAYMS 5
RSOUT STR A, "3"
DEBUG STR B, "4"
SEROUT PORTB.2, 84, [STR A, "5", STR B\255, "6"]
DELAYMS 2
DONE = 1
' EXPECT DONE = 1
' EXPECT USART = abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuv1abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuv2abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuv3ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTU4abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuv5ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTU6
