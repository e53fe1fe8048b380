' User macros run by the assembler: a statement macro on a variable, a macro that moves each of
' its parameters with LOADPARAMETER (a BYTE variable, a constant and a WORD variable), a value
' macro that stores through RETURN_VAR (in an assignment and in an IF condition), a MACRO- body,
' and the #IFMACRO blocks. Each call is followed by a store to a variable outside bank 0, which
' lands right only when the bank the compiler assumes is the one selected.
DIM DBL AS BYTE
DIM AV AS BYTE
DIM RV AS BYTE
DIM BV AS BYTE
DIM WV AS WORD
DIM W1 AS WORD
DIM W2 AS WORD
DIM W3 AS WORD
DIM OKIF AS BYTE
DIM ZFLAG AS BYTE
DIM QV AS BYTE
DIM NEVERRAN AS BYTE
DIM PAD[600] AS BYTE
DIM FAR1 AS BYTE
DIM FAR2 AS BYTE
DIM FAR3 AS BYTE
DIM FAR4 AS BYTE
DIM FAR5 AS BYTE

DOUBLEIT MACRO V
@ bcf STATUS, 0
@ rlcf V, F
ENDM

MOVE3 MACRO P1, P2, P3, D1, D2, D3
LOADPARAMETER PRM_1, WORD, P1, D1
LOADPARAMETER PRM_2, WORD, P2, D2
LOADPARAMETER PRM_3, WORD, P3, D3
ENDM

ADD2 MACRO X, Y \ BYTE
LOADPARAMETER PRM_1, BYTE, X, RETURN_VAR
@ movff RETURN_VAR, WREG
@ addlw Y
@ movff WREG, RETURN_VAR
ENDM

' A MACRO- body may select any bank: this one leaves bank 5 selected.
TOBANK5 MACRO- T
@ movlb 5
@ movff WREG, T
ENDM

NEVER MACRO
@ nop
ENDM

DBL = 21
FAR1 = 1
DOUBLEIT DBL
FAR2 = 2

BV = 200
WV = 1234
FAR3 = 3
MOVE3 BV, 300, WV, W1, W2, W3
FAR4 = 4

AV = 7
RV = ADD2 AV, 5
IF ADD2 AV, 5 = 12 THEN OKIF = 1
FAR5 = 5

FAR1 = 10
TOBANK5 QV
FAR1 = 11
QV = 0

' A called macro's block is jumped over; its subroutine still works.
#IFMACRO DOUBLEIT
SUBX:
ZFLAG = 1
RETURN
#ENDIFMACRO
GOSUB SUBX

' Two nested blocks of called macros: both jumps go to their own ends.
#IFMACRO DOUBLEIT
QV = QV + 1
#IFMACRO ADD2
QV = QV + 10
#ENDIFMACRO
QV = QV + 100
#ENDIFMACRO
QV = QV + 2

' A macro never called: its block leaves no code.
#IFMACRO NEVER
NEVERRAN = 1
#ENDIFMACRO
END
' EXPECT DBL = 42
' EXPECT W1 = 200
' EXPECT W2 = 300
' EXPECT W3 = 1234
' EXPECT RV = 12
' EXPECT OKIF = 1
' EXPECT FAR1 = 11
' EXPECT FAR2 = 2
' EXPECT FAR3 = 3
' EXPECT FAR4 = 4
' EXPECT FAR5 = 5
' EXPECT ZFLAG = 1
' EXPECT QV = 2
' EXPECT NEVERRAN = 0
