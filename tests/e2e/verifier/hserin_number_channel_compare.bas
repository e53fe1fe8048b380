' HSERIN's DEC item into a DWORD in a program that also has SERIN2, with nothing before it that
' writes PP4 or PP5H. Two false unset findings at levels 0-3:
' - The statement selects its input channel (CLRF RPFH: the port with a time-out) right before
'   IN@DEC32, and ch@rcv picks the receiver by comparing that byte with constants (Movf RPFH,W /
'   Xorlw 3 / Btfsc STATUS,Z). Only bytes tested by a bit skip were passed into a routine's
'   summary, so the SERIN branch, srin@t, was followed too and charged with its test of PP5H
'   (SERIN's mode). The compared byte now goes into the context as a tested one does.
' - With a receiver that can report a parity error in the program, the number routines gather PP4
'   bit 0 after each character (Btfsc PP4,0 / Bsf GPR,4, and PP4 bit 0 = GPR bit 4 at their end);
'   the port's hrsin2 never sets PP4, so the flag an HSERIN item leaves is what the RAM held.
'   Nothing decides by it (a parity label is the port's only, and with one its receiver sets PP4
'   anew for every character). The skip over one bit write was taken for a test of PP4; it is a
'   copy of the bit, and a routine that decides by the copy is charged with what its caller left.
' The hand change takes the channel's selection out: ch@rcv's SERIN branches are followed again.
' VERIFIER FINDS NOTHING
' HAND CHANGE DELETES /^CLRF RPFH,0$/ FINDS unset AT LEVELS 0 1 2 3: tests PP5H as its caller left it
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
' E2E-GPSIM module load usart U2
' E2E-GPSIM U2.rxbaud = 9600
' E2E-GPSIM U2.txbaud = 9600
' E2E-GPSIM node nr2
' E2E-GPSIM attach nr2 portc0 U2.TXPIN
' E2E-GPSIM U1.tx = 104
' E2E-GPSIM U1.tx = 80
' E2E-GPSIM U1.tx = 13
' E2E-GPSIM U1.tx = 56
' E2E-GPSIM U1.tx = 50
' E2E-GPSIM U1.tx = 55
' E2E-GPSIM U1.tx = 52
' E2E-GPSIM U1.tx = 51
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DIM S AS STRING * 8
DIM D AS DWORD
DIM T AS BYTE
HSERIN 50, LOST, [S, DEC5 D]
T = 1
LOST:
SERIN2 PORTC.0, 84, 50, QUIET, [WAIT("Cy")]
T = 2
QUIET:
END
' EXPECT S = "hP"
' EXPECT D = 82743
' EXPECT T = 1
