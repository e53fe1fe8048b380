' SEROUT with a flow pin and a time-out goes on after every item whose characters went out: the
' flow pin RC5 is held low (a true line may send), so no item waits and no label is taken. ESTR
' and CLS took the label every time (their routines ended with the carry clear). AT sends the
' display's cursor command, 254 and the position (line 1 from 128, line 2 from 192, the column
' less 1), as two characters of the list: the cursor routine wrote the statement's mode word and
' data pin (GEN, PP5), so the characters after an AT went out at another speed, and with
' variable positions to another place. The usart module U1 listens on RB3 at 9600 baud.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 0
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 1, 0 }
' E2E-GPSIM name flowlo
' E2E-GPSIM end
' E2E-GPSIM node nl
' E2E-GPSIM attach nl portc5 flowlo
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ns
' E2E-GPSIM attach ns portb3 U1.RXPIN
' E2E-GPSIM U1.console = true
' E2E-CYCLES 40000000
EE1 EDATA "Yo", 0
DIM L AS BYTE
DIM C AS BYTE
DIM SENT AS BYTE
DIM TOUT AS BYTE
DIM DONE AS BYTE
HIGH PORTB.3
DELAYMS 2
SEROUT PORTB.3\PORTC.5, 84, 5, T1, [ESTR EE1, "1"]
SENT = SENT + 1
T1:
SEROUT PORTB.3\PORTC.5, 84, 5, T2, [CLS, "2"]
SENT = SENT + 1
T2:
SEROUT PORTB.3\PORTC.5, 84, 5, T3, ["a", AT 1, 1, "b"]
SENT = SENT + 1
T3:
L = 2
C = 3
SEROUT PORTB.3\PORTC.5, 84, 5, T4, [AT L, C, "c", AT L, 0, "d"]
SENT = SENT + 1
T4:
SEROUT PORTB.3, 84, ["e", AT 2, 1, "f", AT L, C, "g"]
SEROUT PORTB.3\PORTC.5, 84, ["h", AT L, C, "i"]
DELAYMS 2
DONE = 1
END
' EXPECT DONE = 1
' EXPECT SENT = 4
' EXPECT USART = Yo1<FE><01>2a<FE><80>b<FE><C2>c<FE><C0>de<FE><C0>f<FE><C2>gh<FE><C2>i
