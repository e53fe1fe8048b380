' SEROUT's AT with a four-line display declared: the position byte of line 1 starts at 128, line
' 2 at 192, line 3 at 148 and line 4 at 212 (a 20-column module's layout), from constants and
' from variables alike; a column of 0 counts as 1. The usart module U1 listens on RB3.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ns
' E2E-GPSIM attach ns portb3 U1.RXPIN
' E2E-GPSIM U1.console = true
DECLARE LCD_LINES 4
DIM L AS BYTE
DIM C AS BYTE
DIM DONE AS BYTE
HIGH PORTB.3
DELAYMS 2
SEROUT PORTB.3, 84, [AT 3, 2, "a", AT 4, 1, "b"]
L = 1 : C = 5
SEROUT PORTB.3, 84, [AT L, C, "c"]
L = 2 : C = 0
SEROUT PORTB.3, 84, [AT L, C, "d"]
L = 3 : C = 2
SEROUT PORTB.3, 84, [AT L, C, "e"]
L = 4 : C = 20
SEROUT PORTB.3, 84, [AT L, C, "f"]
DELAYMS 2
DONE = 1
END
' EXPECT DONE = 1
' EXPECT USART = <FE><95>a<FE><D4>b<FE><84>c<FE><C0>d<FE><95>e<FE><E7>f
