' Variables and aliases named like a bit of the device's registers (OV is STATUS bit 3, GIE
' INTCON's bit 7, TMR0IF bit 2 ...): the compiler writes them for the assembler as _OV, _GIE and
' so on, as it writes a one-letter variable, so in inline assembler and in the mnemonic
' statements the bit names keep their numbers. Before, the variable redefined the name: MOVLW OV
' loaded the variable's address, BSF FL, GIE set the bit of that address and the alias TMR0IF
' made MOVLW TMR0IF an assembler error.
DIM OV AS BYTE
DIM GIE AS BYTE
DIM START AS WORD
DIM RD AS BIT
DIM DONE[3] AS BYTE
DIM TXIF AS BYTE
DIM SSPOV AS BYTE
DIM FL AS BYTE
DIM FL2 AS BYTE
DIM R1 AS BYTE
DIM R2 AS BYTE
DIM R3 AS WORD
DIM R4 AS BYTE
DIM R5 AS BYTE
DIM R6 AS BYTE
DIM SUM AS BYTE
DIM K3 AS BYTE
SYMBOL TMR0IF = FL2.5
SYMBOL PSA = 9

PUTK MACRO N
BYTE_BYTE N, K3
ENDM

FL = 0 : FL2 = 0 : SUM = 0 : R4 = 0
OV = 5
GIE = 0
START = 1000
R3 = START + 1
RD = 1
IF RD = 1 THEN R4 = 1
DONE[2] = 7
FOR TXIF = 1 TO 4
  SUM = SUM + TXIF
NEXT
NUM_BYTE 9, SSPOV
PUTK OV
TMR0IF = 1
R5 = PSA
BSF FL, GIE
ASM
 MOVLW OV
 MOVWF R1
 MOVF _OV, W
 MOVWF R2
 MOVLW TMR0IF
 MOVWF R6
ENDASM
END
' EXPECT OV = 5
' EXPECT GIE = 0
' EXPECT START = 1000
' EXPECT R3 = 1001
' EXPECT RD = 1
' EXPECT R4 = 1
' EXPECT DONE[2] = 7
' EXPECT TXIF = 5
' EXPECT SUM = 10
' EXPECT SSPOV = 9
' EXPECT K3 = 5
' EXPECT FL2 = 32
' EXPECT R5 = 9
' EXPECT FL = 128
' EXPECT R1 = 3
' EXPECT R2 = 5
' EXPECT R6 = 2
