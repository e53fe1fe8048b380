' The typed-move statements (each a call of the library include's macro of its name), the "#IF"
' family of assembler directives around code that changes the RAM bank, #ENABLE and ALL_DIGITAL.
' Every typed move is followed by a store to a variable outside bank 0, which lands right only
' when the bank the compiler assumes after the move is the one selected.
DIM X AS BYTE
DIM BV AS BYTE
DIM WV AS WORD
DIM WB AS WORD
DIM FB AS FLOAT
DIM DV AS DWORD
DIM FV AS FLOAT
DIM WF AS WORD
DIM WL AS WORD
DIM WCHECK AS WORD
DIM FSRL AS BYTE
DIM FSRH AS BYTE
DIM BUFOK AS BYTE
DIM LBLOK AS BYTE
DIM AD1 AS BYTE
DIM MULOK AS BYTE
DIM BUF[4] AS BYTE
DIM PAD[600] AS BYTE
DIM FAR1 AS BYTE
DIM FAR2 AS BYTE
DIM FAR3 AS BYTE
DIM FAR4 AS BYTE
DIM FAR5 AS BYTE
DIM FAR6 AS BYTE
DIM FAR7 AS BYTE
DIM FAR8 AS BYTE
DIM FAR9 AS BYTE
DIM IFA AS BYTE
DIM IFB AS BYTE
DIM IFC AS BYTE
DIM IFD AS BYTE
DIM IFE AS BYTE
DIM CONT AS WORD
DIM AFTER AS BYTE
DIM SPACED AS BYTE

#ENABLE MULTIPLY

FAR1 = 100
NUM_BYTE 5, X
FAR1 = 1
BV = 200
FAR2 = 100
BYTE_WORD BV, WB
FAR2 = 2
WV = 60000
WORD_DWORD WV, DV
FAR3 = 3
BYTE_FLOAT BV, FB
FAR4 = 4
FV = 1234.0
FLOAT_WORD FV, WF
FAR5 = 5
LABEL_WORD THERE, WL
FAR6 = 6
NUM_FSR1 BUF
FSRL = FSR1L
FSRH = FSR1H
FAR7 = 7

' The same addresses as the assembler works them out.
ASM-
        movlw low (THERE)
        movff WREG, WCHECK
        movlw high (THERE)
        movff WREG, WCHECK + 1
ENDASM-
IF WL = WCHECK THEN LBLOK = 1
IF WL = 0 THEN LBLOK = 0
ASM-
        movlw low (BUF)
        xorwf FSRL, W, 0
        bnz $ + 6
        movlw 1
        movff WREG, BUFOK
ENDASM-
IF FSRH <> 0 THEN BUFOK = 0

' The first branch is dropped by the assembler: the second must select its bank itself.
#IF 0
FAR8 = 99
#ELSE
IFA = 1
FAR9 = 9
#ENDIF
IFB = 2

' Two deep.
#IF 1
FAR8 = 8
#IF 0
FAR9 = 99
#ELSE
IFC = 3
#ENDIF
IFD = 4
#ELSE
IFE = 99
#ENDIF
IFE = 5

' m@py is in the library although nothing multiplies: calling it assembles.
@ movlw 7
@ movff WREG, PRODL
@ call m@py
@ movff WREG, MULOK

ADCON1 = 0
ALL_DIGITAL ON
AD1 = ADCON1

THERE:
' A typed move's operands go on over a continued line; a statement after ':' is compiled.
NUM_WORD 1234, _
  CONT
NUM_BYTE 7, SPACED : AFTER = 5
END
' EXPECT X = 5
' EXPECT WB = 200
' EXPECT FB = 200.0
' EXPECT WV = 60000
' EXPECT DV = 60000
' EXPECT FV = 1234.0
' EXPECT WF = 1234
' EXPECT LBLOK = 1
' EXPECT BUFOK = 1
' EXPECT FAR1 = 1
' EXPECT FAR2 = 2
' EXPECT FAR3 = 3
' EXPECT FAR4 = 4
' EXPECT FAR5 = 5
' EXPECT FAR6 = 6
' EXPECT FAR7 = 7
' EXPECT FAR8 = 8
' EXPECT FAR9 = 9
' EXPECT IFA = 1
' EXPECT IFB = 2
' EXPECT IFC = 3
' EXPECT IFD = 4
' EXPECT IFE = 5
' EXPECT AD1 = 15
' EXPECT CONT = 1234
' EXPECT SPACED = 7
' EXPECT AFTER = 5
