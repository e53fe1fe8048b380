' SEROUT of a STRING variable and of a LEFT$ item: its routines point FSR0 at the pin's port, so
' the characters go through "sb@strout", which reloads its own pointer for each one. The usart
' module U1 listens on RB2 at 9600 baud (mode 84: true line, 8 bits, no parity).
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ns
' E2E-GPSIM attach ns portb2 U1.RXPIN
' E2E-GPSIM U1.console = true
DECLARE OPTIMISER_LEVEL = 1
DIM S AS STRING * 8
DIM DONE AS BYTE
HIGH PORTB.2
DELAYMS 2
S = "Hi"
SEROUT PORTB.2, 84, [S, LEFT$(S, 1), MID$(S, 2, 1), "!"]
DONE = 1
' EXPECT DONE = 1
' EXPECT USART = HiHi!
