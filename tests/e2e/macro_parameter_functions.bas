' Built-in functions and negative constants as macro parameters. A function word is compiled and
' its value passed: the device set-up enters 36 function names in the symbol table as placeholders
' at address 0, and the parameter reader took SQR, ABS, NCD, EREAD ... for those "variables" and
' passed the byte at address 0; GETBIT ended the parameter list (the call had no parameters and the
' rest of the line went unread); ABS(W) was "Comma missing". A negative constant is of the kind
' SNUM32, which LOADPARAMETER's block for numbers now lists: RW = WCOPY -5 left RW as it was.
DIM B AS BYTE
DIM W AS WORD
DIM R1 AS WORD
DIM R2 AS WORD
DIM R3 AS BYTE
DIM R4 AS BYTE
DIM R5 AS BYTE
DIM R6 AS BYTE
DIM R7 AS WORD
DIM RW AS WORD
DIM RD AS DWORD
DIM RB AS BYTE
DIM RW2 AS WORD

SECOND MACRO D, V
LOADPARAMETER PRM_2, BYTE, V, D
ENDM

WCOPY MACRO X \ WORD
LOADPARAMETER PRM_1, WORD, X, RETURN_VAR
ENDM

DCOPY MACRO X \ DWORD
LOADPARAMETER PRM_1, DWORD, X, RETURN_VAR
ENDM

BCOPY MACRO X \ BYTE
LOADPARAMETER PRM_1, BYTE, X, RETURN_VAR
ENDM

EDATA 10, 20, 30, 40
W = 49 : B = 9
RW = 1 : RD = 1 : RB = 1 : RW2 = 1
SECOND R3, SQR W
SECOND R4, ABS B
SECOND R5, NCD W
SECOND R6, EREAD 3
B = 2 : W = 1234
R1 = WCOPY GETBIT B, 1
R2 = WCOPY ABS(W)
R7 = WCOPY ABS W
RW = WCOPY -5
RD = DCOPY -5
RB = BCOPY -5
RW2 = WCOPY -70000
' EXPECT R3 = 7
' EXPECT R4 = 9
' EXPECT R5 = 6
' EXPECT R6 = 40
' EXPECT R1 = 1
' EXPECT R2 = 1234
' EXPECT R7 = 1234
' EXPECT RW = 65531
' EXPECT RD = -5
' EXPECT RB = 251
' EXPECT RW2 = 61072
