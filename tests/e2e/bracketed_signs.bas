' A sign or "~" before a bracketed single value, -(B) and ~(B), is read wherever the bare -B and
' ~B are read, and gives the same value: in the arguments of NCD, DCD, ISQR, DIG and GETBIT, the
' bit numbers of SETBIT and CLEARBIT, a FOR's start and STEP, HRSOUT's items, the address and
' items of EWRITE, BUSOUT and I2COUT, a CDATA item; ON (I) GOTO and ON (I + 1) GOSUB take their
' bracketed index. They were refused with "Closing parenthasis missing", "Comma missing" or "TO
' directive missing", and the bare forms lost their sign in several of them (NCD -B was NCD B). A
' sign works in the operand's own width, as in SQR(-B): -B of the byte 5 is 251; a FOR start
' takes the counter's width, as an assignment does (65531 into a WORD). B stands at a fixed
' address so that the CDATA items (its address, negated) are known.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ntx
' E2E-GPSIM attach ntx portc6 U1.RXPIN
' E2E-GPSIM U1.console = true
' E2E-GPSIM module load pullup psda
' E2E-GPSIM module load pullup pscl
' E2E-GPSIM module load I2C-EEPROM2k ee
' E2E-GPSIM node sda
' E2E-GPSIM node scl
' E2E-GPSIM attach sda porta0 ee.SDA psda.pin
' E2E-GPSIM attach scl porta1 ee.SCL pscl.pin
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DIM B AS BYTE AT $310
DIM BW AS WORD
DIM M251 AS BYTE
DIM M253 AS BYTE
DIM M254 AS BYTE
DIM M255 AS BYTE
DIM I AS BYTE
DIM W2 AS WORD
DIM NCD_BARE AS WORD
DIM NCD_MINUS AS WORD
DIM NCD_TILDE AS WORD
DIM NCD_BRACKETS AS WORD
DIM NCD_WORD AS WORD
DIM DCD_MINUS AS WORD
DIM DCD_TILDE AS WORD
DIM ISQR_MINUS AS WORD
DIM ISQR_TILDE AS WORD
DIM ISQR_WORD AS WORD
DIM DIG_VALUE AS BYTE
DIM DIG_NUMBER AS BYTE
DIM GET_MINUS AS BYTE
DIM GET_TILDE AS BYTE
DIM SET_W AS WORD
DIM CLEAR_W AS WORD
DIM FOR_W AS WORD
DIM FOR_COUNT AS BYTE
DIM STEP_COUNT AS BYTE
DIM ON_TAKEN AS BYTE
DIM ON_SUB AS BYTE
DIM EE_BYTE AS BYTE
DIM BUS_BYTE AS BYTE
DIM I2C_BYTE AS BYTE
DIM CD_BARE AS BYTE
DIM CD_BRACKET AS BYTE
B = 5
BW = 5
M251 = 251
M253 = 253
M254 = 254
M255 = 255
W2 = 12345
NCD_BARE = NCD -B
NCD_MINUS = NCD -(B)
NCD_TILDE = NCD ~(B)
NCD_BRACKETS = NCD(-(B))
NCD_WORD = NCD -(BW)
DCD_MINUS = DCD -(B)
DCD_TILDE = DCD ~(B)
ISQR_MINUS = ISQR -(B)
ISQR_TILDE = ISQR(~(B))
ISQR_WORD = ISQR -(BW)
DIG_VALUE = DIG -(BW), 1
DIG_NUMBER = DIG W2, -(M255)
GET_MINUS = GETBIT W2, -(M253)
GET_TILDE = GETBIT W2, ~(M251)
SET_W = 0
SETBIT SET_W, -(M253)
CLEAR_W = $FFFF
CLEARBIT CLEAR_W, ~(M251)
FOR_COUNT = 0
FOR FOR_W = -(B) TO 65533
    INC FOR_COUNT
NEXT
STEP_COUNT = 0
FOR I = 20 TO 1 STEP -(B)
    INC STEP_COUNT
NEXT
I = 1
ON_TAKEN = 9
ON (I) GOTO ON0, ON1, ON2
ON0:
ON_TAKEN = 0
GOTO ONDONE
ON1:
ON_TAKEN = 1
GOTO ONDONE
ON2:
ON_TAKEN = 2
ONDONE:
ON_SUB = 9
ON (I + 1) GOSUB OS0, OS1, OS2
EWRITE -(M253), [~(B)]
EE_BYTE = EREAD 3
BUSOUT $A0, -(M254), [~(B)]
DELAYMS 10
BUSOUT $A0, [2]
BUSIN $A0, [BUS_BYTE]
I2COUT PORTA.0, PORTA.1, $A0, -(M251), [-(B)]
DELAYMS 10
I2COUT PORTA.0, PORTA.1, $A0, [5]
I2CIN PORTA.0, PORTA.1, $A0, [I2C_BYTE]
HRSOUT -(B), ~(B), -(BW), "|"
DELAYMS 3
CD_BARE = CREAD TBARE
CD_BRACKET = CREAD TBRACKET
GOTO FIN
TBARE: CDATA -B, 0
TBRACKET: CDATA -(B), 0
OS0: ON_SUB = 0 : RETURN
OS1: ON_SUB = 1 : RETURN
OS2: ON_SUB = 2 : RETURN
FIN:
' NCD of 251 (the byte -5) is 8, of 65531 (the word -5) 16.
' EXPECT NCD_BARE = 8
' EXPECT NCD_MINUS = 8
' EXPECT NCD_TILDE = 8
' EXPECT NCD_BRACKETS = 8
' EXPECT NCD_WORD = 16
' DCD of 251 is bit 11, of 250 bit 10.
' EXPECT DCD_MINUS = 2048
' EXPECT DCD_TILDE = 1024
' EXPECT ISQR_MINUS = 15
' EXPECT ISQR_TILDE = 15
' EXPECT ISQR_WORD = 255
' Digit 1 of 65531 is 3; -255 as a byte is 1, and digit 1 of 12345 is 4.
' EXPECT DIG_VALUE = 3
' EXPECT DIG_NUMBER = 4
' 12345 is $3039: bit 3 (-253) and bit 4 (~251) are set.
' EXPECT GET_MINUS = 1
' EXPECT GET_TILDE = 1
' EXPECT SET_W = 8
' EXPECT CLEAR_W = 65519
' FOR from 65531 to 65533: three passes; 20, 15, 10, 5 with STEP -(B): four.
' EXPECT FOR_COUNT = 3
' EXPECT STEP_COUNT = 4
' EXPECT ON_TAKEN = 1
' EXPECT ON_SUB = 2
' EXPECT EE_BYTE = 250
' EXPECT BUS_BYTE = 250
' EXPECT I2C_BYTE = 251
' EXPECT CD_BARE = 240
' EXPECT CD_BRACKET = 240
' gpsim's console shows a byte above 126 as <hex>.
' EXPECT USART = <FB><FA><FB><FF>|
