' A value item written with "-" or "~" goes out negated or complemented at its own width, through
' RSOUT and DEBUG on RB2 (usart module U2), HRSOUT and HSEROUT on the hardware port (U1 on RC6) and
' SEROUT on RB2: a BYTE as one byte, a WORD as two (low first), a DWORD as four, array elements as
' their type, a constant folded in the width of its magnitude (-191 is 65, -48831 the two bytes 65
' 65, -5 the one byte 251, as PUSH folds it). The values are chosen so the results are letters:
' B = 190 gives -B = "B" and ~B = "A". These items used to go out without their sign or complement
' (-5 sent nothing at all). A FLOAT goes out negated, its four bytes from the exponent up: the
' sign bit of the second byte is cleared. A digit after each list names the statement.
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
DIM B AS BYTE
DIM W AS WORD
DIM D AS DWORD
DIM AR[2] AS BYTE
DIM WA[2] AS WORD
DIM I AS BYTE
DIM F AS FLOAT
SYMBOL F0 = F.BYTE0
SYMBOL F1 = F.BYTE1
SYMBOL F2 = F.BYTE2
SYMBOL F3 = F.BYTE3
DIM DONE AS BYTE
HIGH PORTB.2
DELAYMS 2
B = 190
W = $BEBD
D = $BEBDBCBB
AR[1] = 190
WA[1] = $BEBD
I = 1
' The FLOAT's bytes from its exponent up: "A", "B" with the sign bit set, "C", "D".
F0 = "A"
F1 = $C2
F2 = "C"
F3 = "D"
RSOUT -B, ~B, -W, ~W, -D, ~D, -AR[1], -WA[I], -191, ~189, -48831, -5, "1"
DEBUG -B, ~W, -F, "2"
DELAYMS 5
HRSOUT -B, ~B, -W, ~W, -D, ~D, -AR[I], -WA[1], -191, ~189, -48831, -5, "3"
HSEROUT [-B, ~W, -D, "4"]
DELAYMS 5
SEROUT PORTB.2, 84, [-B, ~B, -W, ~D, -AR[1], ~189, -48831, "5"]
DELAYMS 2
DONE = 1
' EXPECT DONE = 1
' EXPECT USART = BACABAECBADCBABCAABAA<FB>1BBAABCD2BACABAECBADCBABCAABAA<FB>3BBAECBA4BACADCBABBAA5
