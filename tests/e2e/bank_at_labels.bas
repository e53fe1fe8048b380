' The bank at an inner label is the one every way into it agrees on, or unknown. HSERIN of a
' STRING with a time-out ends its line loop at a label reached from the carriage-return test
' (bank 0, after the receive call's time-out test) and from the loop's end (the bank of the last
' banked access): GOT stayed 0 and the byte at its address in bank 0 became 1. The same forms
' with the variables in bank 0 and in bank 2, and the other item loops (STR, WAIT, SKIP), each
' followed by a store into a banked variable; guards beside every array, string and variable.
' U1 sends "lab-7" CR, "hi" CR, "ab", "xxok" "Q", "#R", "zz" CR, then nothing: the last
' statement takes its time-out label.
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
' E2E-GPSIM U1.tx = 108
' E2E-GPSIM U1.tx = 97
' E2E-GPSIM U1.tx = 98
' E2E-GPSIM U1.tx = 45
' E2E-GPSIM U1.tx = 55
' E2E-GPSIM U1.tx = 13
' E2E-GPSIM U1.tx = 104
' E2E-GPSIM U1.tx = 105
' E2E-GPSIM U1.tx = 13
' E2E-GPSIM U1.tx = 97
' E2E-GPSIM U1.tx = 98
' E2E-GPSIM U1.tx = 120
' E2E-GPSIM U1.tx = 120
' E2E-GPSIM U1.tx = 111
' E2E-GPSIM U1.tx = 107
' E2E-GPSIM U1.tx = 81
' E2E-GPSIM U1.tx = 35
' E2E-GPSIM U1.tx = 82
' E2E-GPSIM U1.tx = 122
' E2E-GPSIM U1.tx = 122
' E2E-GPSIM U1.tx = 13
' E2E-CYCLES 60000000
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
' Bank 0
DIM L0 AS BYTE
DIM NAME0 AS STRING * 4
DIM L1 AS BYTE
DIM GOT0 AS BYTE
DIM L2 AS BYTE
' Enough arrays that the rest lies in bank 2
DIM PAD1[250] AS BYTE
DIM PAD2[250] AS BYTE
DIM G1 AS BYTE
DIM QNAME AS STRING * 8
DIM G2 AS BYTE
DIM GOT1 AS BYTE
DIM G3 AS BYTE
DIM GOT2 AS BYTE
DIM G4 AS BYTE
DIM AR[2] AS BYTE
DIM G5 AS BYTE
DIM GOT3 AS BYTE
DIM G6 AS BYTE
DIM BQ AS BYTE
DIM G7 AS BYTE
DIM GOT4 AS BYTE
DIM G8 AS BYTE
DIM BR AS BYTE
DIM G9 AS BYTE
DIM GOT5 AS BYTE
DIM G10 AS BYTE
DIM TAIL AS STRING * 4
DIM G11 AS BYTE
DIM GOT6 AS BYTE
DIM G12 AS BYTE
DIM TIMED AS BYTE
DIM G13 AS BYTE
L0 = 10 : L1 = 11 : L2 = 12
G1 = 1 : G2 = 2 : G3 = 3 : G4 = 4 : G5 = 5 : G6 = 6 : G7 = 7 : G8 = 8 : G9 = 9 : G10 = 10
G11 = 11 : G12 = 12 : G13 = 13
PAD2[249] = 77
' A string in bank 2, the flag in bank 2
HSERIN 200, NOQ, [QNAME]
GOT1 = 1
' A string in bank 0, the flag in bank 2 then in bank 0
HSERIN 200, NOQ, [NAME0]
GOT2 = 1
GOT0 = 1
' STR into a banked array
HSERIN 200, NOQ, [STR AR\2]
GOT3 = 1
' WAIT then a banked byte
HSERIN 200, NOQ, [WAIT("ok"), BQ]
GOT4 = 1
' SKIP then a banked byte
HSERIN 200, NOQ, [SKIP 1, BR]
GOT5 = 1
' A line into a banked string, then a line that never comes
HSERIN 200, NOQ, [TAIL]
GOT6 = 1
HSERIN 20, TOOLATE, [QNAME]
GOT6 = 99
TOOLATE:
TIMED = 1
NOQ:
' EXPECT GOT0 = 1
' EXPECT GOT1 = 1
' EXPECT GOT2 = 1
' EXPECT GOT3 = 1
' EXPECT GOT4 = 1
' EXPECT GOT5 = 1
' EXPECT GOT6 = 1
' EXPECT TIMED = 1
' EXPECT NAME0 = "hi"
' EXPECT AR[0] = 97
' EXPECT AR[1] = 98
' EXPECT BQ = 81
' EXPECT BR = 82
' EXPECT TAIL = "zz"
' EXPECT PAD2[249] = 77
' EXPECT L0 = 10
' EXPECT L1 = 11
' EXPECT L2 = 12
' EXPECT G1 = 1
' EXPECT G2 = 2
' EXPECT G3 = 3
' EXPECT G4 = 4
' EXPECT G5 = 5
' EXPECT G6 = 6
' EXPECT G7 = 7
' EXPECT G8 = 8
' EXPECT G9 = 9
' EXPECT G10 = 10
' EXPECT G11 = 11
' EXPECT G12 = 12
' EXPECT G13 = 13
