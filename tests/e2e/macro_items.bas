' Macros used as values where a statement lists items, written in braces: a number item (DEC of a
' BYTE, WORD and DWORD macro, HEX with a digit count), a character item and a CSTR address in
' HRSOUT, read back from gpsim's usart module U1; the same number items into a string through
' STR$. LOOKUP, LOOKUPL, LOOKDOWN and LOOKDOWNL as an operand of IF, with the list's commas inside
' the operand, on either side of the comparison, found and not found.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ntx
' E2E-GPSIM attach ntx portc6 U1.RXPIN
' E2E-GPSIM U1.console = true
' E2E-CYCLES 40000000
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DIM AV AS BYTE
DIM WV AS WORD
DIM DV AS DWORD
DIM I AS BYTE
DIM S AS STRING * 12
DIM T AS STRING * 12
DIM HITS AS BYTE
DIM MISSES AS BYTE

ADD2 MACRO X, Y \ BYTE
LOADPARAMETER PRM_1, BYTE, X, RETURN_VAR
@ movff RETURN_VAR, WREG
@ addlw Y
@ movff WREG, RETURN_VAR
ENDM

WCOPY MACRO X \ WORD
LOADPARAMETER PRM_1, WORD, X, RETURN_VAR
ENDM

DCOPY MACRO X \ DWORD
LOADPARAMETER PRM_1, DWORD, X, RETURN_VAR
ENDM

GOTO MAIN
TEXT1: CDATA "xyz", 0
MAIN:
AV = 40
WV = 1234
DV = 100000
HRSOUT DEC {ADD2 AV, 2}, ":", DEC {WCOPY WV}, ":", DEC {DCOPY DV}, ":", HEX4 {WCOPY WV}, ":", {ADD2 AV, 25}, ":", CSTR {WCOPY TEXT1}
S = STR$(DEC {ADD2 AV, 3})
T = STR$(DEC {WCOPY WV})
I = 2
HITS = 0
MISSES = 0
IF LOOKUP I, [10, 20, 30] = 30 THEN HITS = HITS + 1
IF 20 = LOOKUP I - 1, [10, 20, 30] THEN HITS = HITS + 1
IF LOOKUPL I, [1000, 2000, 3000] = 3000 THEN HITS = HITS + 1
IF LOOKDOWN 20, [10, 20, 30] = 1 THEN HITS = HITS + 1
IF LOOKDOWNL 2500, < [1000, 2000, 3000] = 2 AND I = 2 THEN HITS = HITS + 1
' An index beyond the list reads as 0, a value no entry matches as well.
IF LOOKUP 7, [10, 20] = 0 THEN HITS = HITS + 1
IF LOOKDOWN 99, [10, 20, 30] <> 0 THEN MISSES = MISSES + 1
IF LOOKUP I, [10, 20, 30] = 20 THEN MISSES = MISSES + 1
WHILE LOOKUP I, [0, 1, 1] = 1
  I = I + 1
WEND
' The last characters are still in the port when HRSOUT returns.
DELAYMS 3
END
' EXPECT USART = 42:1234:100000:04D2:A:xyz
' EXPECT S = "43"
' EXPECT T = "1234"
' EXPECT HITS = 6
' EXPECT MISSES = 0
' EXPECT I = 3
