' RSIN on its default pin RB3 at 9600 baud, fed by gpsim's usart module U1: "Z" (90) and then a
' line "ok" with a carriage return into a STRING; then nothing more comes, and RSIN_TIMEOUT 10
' gives up after 10 ms (160,000 cycles at 64 MHz; the wait loop is 17 cycles a pass, 15.25 x 64
' passes a millisecond: 166,134 cycles, 3.8 % long).
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM node nrx
' E2E-GPSIM attach nrx portb3 U1.TXPIN
' E2E-GPSIM U1.tx = 90
' E2E-GPSIM U1.tx = 111
' E2E-GPSIM U1.tx = 107
' E2E-GPSIM U1.tx = 13
DECLARE OPTIMISER_LEVEL = 1
DECLARE RSIN_TIMEOUT 10
DIM RX AS BYTE
DIM RX2 AS BYTE
DIM TOUT AS BYTE
DIM LN AS STRING * 4
DIM L0 AS BYTE
DIM L1 AS BYTE
DIM L2 AS BYTE
RX2 = 7
RSIN RX
RSIN LN
L0 = LN[0]
L1 = LN[1]
L2 = LN[2]
WAITSTART:
RSIN {TIMEDOUT}, RX2
TOUT = 2
TIMEDOUT:
TOUT = TOUT + 1
' EXPECT RX = 90
' EXPECT L0 = 111
' EXPECT L1 = 107
' EXPECT L2 = 0
' EXPECT RX2 = 7
' EXPECT TOUT = 1
' EXPECT CYCLES FROM WAITSTART TO TIMEDOUT = 166134
