' Talk to a PC over the serial line.
'
' The PIC's USART sends on RC6 (TX) and receives on RC7 (RX); on the board they go to the USB
' serial converter, so a terminal program on the PC (9600 baud, 8 data bits, no parity, 1 stop
' bit) sees what the program sends and types what it reads.
'
' HRSOUT sends text and numbers, HRSIN waits for a character. This program echoes every
' character it receives until a carriage return (Enter), then reports how many it got.
' The USART holds only two received characters: a program that is busy elsewhere (a long HRSOUT)
' while characters arrive loses the later ones, so read first and answer when the line is done.
'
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
' E2E-GPSIM U1.tx = 104
' E2E-GPSIM U1.tx = 105
' E2E-GPSIM U1.tx = 33
' E2E-GPSIM U1.tx = 13
' E2E-CYCLES 60000000
DECLARE HSERIAL_BAUD 9600       ' the hardware serial port's speed

DIM CH AS BYTE
DIM TALLY AS BYTE

TALLY = 0
REPEAT
  CH = HRSIN                    ' wait for the next character
  IF CH <> 13 THEN
    HRSOUT CH                   ' send it back
    INC TALLY
  ENDIF
UNTIL CH = 13
HRSOUT 13, 10, "Got ", DEC TALLY, " characters", 13, 10
DELAYMS 5                     ' let the last characters leave the port
END

' The test plays the PC: it types "hi!" and Enter, and reads everything the program sent.
' EXPECT TALLY = 3
' EXPECT USART = hi!\r\nGot 3 characters\r\n
