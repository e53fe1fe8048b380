' A sign in front of a bracket whose MAX or MIN is settled while compiling (a BYTE or WORD MIN a
' constant beyond a WORD is the variable itself, MAX the constant) applies to a copy: the
' variable stays as it was. RD = D1 + -(B2 MIN 70000) with B2 = 1 gave 255 and left B2 at 255.
' The forms of "-" and "~" on a BYTE, a WORD, an element and a banked WORD, MAX as well, the
' constant first, a WORD target, IF, STR$ and HRSOUT (the usart module U1 on RC6/RC7); the values
' are worked out beside each line. Guards stand before and after every variable that is read.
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
' E2E-CYCLES 40000000
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DIM G0 AS BYTE
DIM B2 AS BYTE
DIM G1 AS BYTE
DIM W2 AS WORD
DIM G2 AS BYTE
DIM D1 AS DWORD
DIM G3 AS BYTE
DIM AR[3] AS BYTE
DIM G4 AS BYTE
DIM S1 AS STRING * 8
DIM G5 AS BYTE
DIM R1 AS DWORD
DIM R2 AS DWORD
DIM R3 AS DWORD
DIM R4 AS DWORD
DIM R5 AS DWORD
DIM R6 AS DWORD
DIM R7 AS DWORD
DIM R8 AS DWORD
DIM RW AS WORD
DIM F1 AS BYTE
DIM F2 AS BYTE
DIM F3 AS BYTE
DIM PAD1[250] AS BYTE
DIM PAD2[250] AS BYTE
DIM G6 AS BYTE
DIM W3 AS WORD
DIM G7 AS BYTE
G0 = 10 : G1 = 11 : G2 = 12 : G3 = 13 : G4 = 14 : G5 = 15 : G6 = 16 : G7 = 17
B2 = 1 : W2 = 300 : D1 = 0 : W3 = 4000
AR[0] = 5 : AR[1] = 7 : AR[2] = 9
R1 = D1 + -(B2 MIN 70000)          ' -1
R2 = D1 + -(W2 MIN 70000)          ' -300
R3 = D1 + ~(B2 MIN 70000)          ' ~1 = -2
R4 = D1 + -(B2 MAX 70000)          ' -70000
R5 = D1 + -(70000 MIN B2)          ' -1, the constant first
R6 = D1 + -(AR[1] MIN 70000)       ' -7, an element
R7 = D1 + -(W3 MIN 70000)          ' -4000, a banked WORD
R8 = -(B2 MIN 70000)               ' -1, alone
RW = 1000 + -(B2 MIN 70000)        ' 999
IF D1 + -(B2 MIN 70000) = -1 THEN F1 = 1
IF -(W2 MIN 70000) + D1 < 0 THEN F2 = 1
IF D1 + ~(W2 MIN 70000) = -301 THEN F3 = 1
S1 = STR$(SDEC D1 + -(B2 MIN 70000))     ' -1
HRSOUT SDEC D1 + -(W2 MIN 70000), ",", SDEC D1 + ~(B2 MIN 70000)
DELAYMS 3
' EXPECT R1 = -1
' EXPECT R2 = -300
' EXPECT R3 = -2
' EXPECT R4 = -70000
' EXPECT R5 = -1
' EXPECT R6 = -7
' EXPECT R7 = -4000
' EXPECT R8 = -1
' EXPECT RW = 999
' EXPECT F1 = 1
' EXPECT F2 = 1
' EXPECT F3 = 1
' EXPECT S1 = "-1"
' EXPECT USART = -300,-2
' EXPECT B2 = 1
' EXPECT W2 = 300
' EXPECT W3 = 4000
' EXPECT D1 = 0
' EXPECT AR[0] = 5
' EXPECT AR[1] = 7
' EXPECT AR[2] = 9
' EXPECT G0 = 10
' EXPECT G1 = 11
' EXPECT G2 = 12
' EXPECT G3 = 13
' EXPECT G4 = 14
' EXPECT G5 = 15
' EXPECT G6 = 16
' EXPECT G7 = 17
