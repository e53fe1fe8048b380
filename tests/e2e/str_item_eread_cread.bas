' A STR$ item of EREAD or CREAD writes its digits into its own string and ends it there, in every
' number format, as the first STR$ of the program and after others. The item never wrote the
' channel (BPFH) and the string's end (RPFH): alone in a program the string stayed empty and the
' digits went out of the serial port; after another STR$ they ran on to that statement's end,
' over the variables after a short string (G = 48, not 4660); after HRSOUT the program sent
' "7,30[]" for "7,[30]". Guards stand before and after every string.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ntx
' E2E-GPSIM attach ntx portc6 U1.RXPIN
' E2E-GPSIM U1.console = true
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DIM G0 AS BYTE
DIM S1 AS STRING * 8
DIM G1 AS BYTE
DIM S2 AS STRING * 8
DIM G2 AS BYTE
DIM S3 AS STRING * 8
DIM G3 AS BYTE
DIM S4 AS STRING * 8
DIM G4 AS BYTE
DIM S5 AS STRING * 8
DIM G5 AS BYTE
DIM S6 AS STRING * 12
DIM G6 AS BYTE
DIM S7 AS STRING * 8
DIM G7 AS BYTE
DIM S8 AS STRING * 8
DIM G8 AS BYTE
DIM S9 AS STRING * 8
DIM G9 AS BYTE
DIM S10 AS STRING * 8
DIM G10 AS BYTE
DIM T AS STRING * 8
DIM G11 AS BYTE
DIM GS AS BYTE AT $6F
DIM S AS STRING * 1 AT $70
DIM G AS WORD AT $72
DIM B AS BYTE
DIM K AS BYTE
G0 = 90 : G1 = 91 : G2 = 92 : G3 = 93 : G4 = 94 : G5 = 95
G6 = 96 : G7 = 97 : G8 = 98 : G9 = 99 : G10 = 100 : G11 = 101
G = 4660 : GS = 89
' The first STR$ of the program: nothing set the channel or the end before it.
S1 = STR$(DEC EREAD 1)                    ' 30
' After a STR$ into a longer string: each item ends its own string.
B = 200
T = STR$(DEC B)                           ' "200"
S = STR$(DEC EREAD 1)                     ' 30 into a STRING * 1: cut to "3", G untouched
S2 = STR$(HEX EREAD 2)                    ' 255: "FF"
S3 = STR$(BIN EREAD 1)                    ' 30: "11110"
S4 = STR$(DEC4 EREAD 1)                   ' "0030"
S5 = STR$(HEX4 EREAD 1)                   ' "001E"
S6 = STR$(BIN10 EREAD 1)                  ' "0000011110"
K = 1
S7 = STR$(DEC CREAD TBL + K)              ' 20
S8 = STR$(HEX2 CREAD TBL)                 ' 10: "0A"
S9 = STR$(IHEX EREAD 1)                   ' "$1E"
S10 = STR$(SDEC EREAD 2)                  ' the byte 255 signed: "-1"
' After a send to the serial port: the digits go into the string, not out of the port.
HRSOUT DEC 7, ","
S1 = STR$(DEC EREAD 1)
HRSOUT "[", S1, "]"
DELAYMS 5
END
TBL: CDATA 10, 20, 30
EDATA 20, 30, 255
' EXPECT S1 = "30"
' EXPECT T = "200"
' EXPECT S = "3"
' EXPECT GS = 89
' EXPECT G = 4660
' EXPECT S2 = "FF"
' EXPECT S3 = "11110"
' EXPECT S4 = "0030"
' EXPECT S5 = "001E"
' EXPECT S6 = "0000011110"
' EXPECT S7 = "20"
' EXPECT S8 = "0A"
' EXPECT S9 = "$1E"
' EXPECT S10 = "-1"
' EXPECT USART = 7,[30]
' EXPECT G0 = 90
' EXPECT G1 = 91
' EXPECT G2 = 92
' EXPECT G3 = 93
' EXPECT G4 = 94
' EXPECT G5 = 95
' EXPECT G6 = 96
' EXPECT G7 = 97
' EXPECT G8 = 98
' EXPECT G9 = 99
' EXPECT G10 = 100
' EXPECT G11 = 101
