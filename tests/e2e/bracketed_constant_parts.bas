' Constant parts beside variables whose value lies outside 0 to 65535: in brackets, made by a
' shift, or a run of constants at the start of the expression. Each is worked out while compiling
' with its signs in 32 bits and makes the whole expression 32 bits wide, wherever it stands: an
' assignment, IF, WHILE, UNTIL, SELECT and CASE, FOR, STR$'s DEC and SDEC, PUSH, EWRITE and a
' macro parameter. A part whose value lies within 0 to 65535 leaves the expression in 16 bits, also
' when a term inside it is negative: (2 * -3 + 10) is 4.
DECLARE STACK_SIZE = 20
DIM B1 AS BYTE
DIM B2 AS BYTE
DIM B3 AS BYTE
DIM BK AS BYTE AT $5E0            ' a banked BYTE, below the stack
DIM W1 AS WORD
DIM W2 AS WORD
DIM W3 AS WORD
DIM AB[4] AS BYTE
DIM AW[4] AS WORD
DIM RC AS DWORD
DIM N AS BYTE
DIM RW1 AS WORD
DIM RD1 AS DWORD
DIM RD2 AS DWORD
DIM RD3 AS DWORD
DIM RD4 AS DWORD
DIM RD5 AS DWORD
DIM RF1 AS FLOAT
DIM C1 AS BYTE
DIM C2 AS BYTE
DIM C3 AS BYTE
DIM C4 AS BYTE
DIM C5 AS BYTE
DIM L1 AS BYTE
DIM S1 AS BYTE
DIM S2 AS BYTE
DIM FS1 AS BYTE
DIM FE1 AS BYTE
DIM T1 AS STRING * 12
DIM T2 AS STRING * 12
DIM T3 AS STRING * 12
DIM T4 AS STRING * 12
DIM T5 AS STRING * 12
DIM T6 AS STRING * 12
DIM T7 AS STRING * 12
DIM T8 AS STRING * 12
DIM P1 AS DWORD
DIM P2 AS DWORD
DIM P3 AS DWORD
DIM P4 AS DWORD
DIM P5 AS WORD
DIM E1 AS DWORD
DIM E2 AS DWORD
DIM E3 AS DWORD
DIM G1 AS DWORD
DIM G2 AS DWORD
DIM G3 AS DWORD

DCOPY MACRO X \ DWORD
LOADPARAMETER PRM_1, DWORD, X, RETURN_VAR
ENDM

B1 = 200
B2 = 100
B3 = 5
BK = 245
W1 = 1000
W2 = 1005
W3 = 2
AB[1] = 3
AW[2] = 7

' Assignments: a WORD keeps the low 16 bits of the 32-bit value, a DWORD all of it.
RW1 = (-1 >> 8) ^ B2              ' $FFFFFF ^ 100 = $FFFF9B: low word 65435
RD1 = (1000 | -255) / B3          ' (-23) / 5 = -4, towards zero
RD2 = W2 // (-1000 | 0)           ' 1005 // -1000: 5
RD3 = -3 & -32767 * W1            ' (-3 & -32767) * 1000 = -32767 * 1000
RD4 = 65535 ^ -5 ^ W2             ' $FFFF0004 ^ $3ED = $FFFF03E9
RD5 = B1 + (-3 >> 0)              ' 200 + $FFFFFFFD wraps to 197
RF1 = (32767 << 8) - ~AW[2]       ' 8388352 - (-8)

' Comparisons: 32 bits on both sides, a negative constant ordered with its sign (no E77).
IF (-1000 << 15) + BK = -32767755 THEN C1 = 1
IF -64536 > 65535 ^ -5 ^ W2 THEN C2 = 1          ' -64535 is not below -64536
IF 65535 ^ -5 ^ W2 > -64536 THEN C2 = C2 + 2
IF B1 ^ (1 | -255) >= -55 THEN C3 = 1              ' 200 ^ -255 = -55
IF B1 ^ (1 | -255) < -54 THEN C3 = C3 + 2
IF W1 | (-32768 + 32767) < 0 THEN C4 = 1           ' 1000 | -1 = -1
IF -32771 = -32768 | 32768 - AB[1] THEN C5 = 1     ' (-32768 | 32768) - 3

' WHILE and UNTIL.
N = 0
WHILE BK * (-32767 << 12) = 1477398528
  N = N + 1 : BREAK
WEND
REPEAT
  N = N + 2
  IF N > 3 THEN BREAK
UNTIL -13107100 = (-1 >> 15) * -B2
L1 = N

' SELECT and CASE.
SELECT W3 + (1 - 65535)
  CASE 4 : S1 = 1                    ' -65532 cut to 16 bits
  CASE -65532 : S1 = 2
  CASE ELSE : S1 = 3
ENDSELECT
SELECT AW[2] | (3 << 15)
  CASE 32775 : S2 = 1                ' 98311 cut to 16 bits
  CASE 98311 : S2 = 2
  CASE ELSE : S2 = 3
ENDSELECT

' FOR: the part as the start and as the end of a DWORD counter.
N = 0
FOR RC = (-1000 << 15) + BK TO -32767753
  N = N + 1 : IF N > 5 THEN BREAK
NEXT
FS1 = N
N = 0
FOR RC = 12582526 TO AB[1] * (32767 << 7)
  N = N + 1 : IF N > 5 THEN BREAK
NEXT
FE1 = N

' Output items: DEC prints the 32 bits unsigned, SDEC signed.
T1 = STR$(DEC (-1 >> 8) ^ B2)
T2 = STR$(SDEC W3 + (1 - 65535))
T3 = STR$(DEC W3 + (1 - 65535))
T4 = STR$(SDEC BK - (256 ^ -127))
T5 = STR$(DEC AB[1] * (32767 << 7))
T6 = STR$(SDEC -3 & -32767 * W1)
T7 = STR$(DEC W3 - (2 * -3 + 10))      ' the part is 4: 16 bits, 2 - 4 is 65534
T8 = STR$(SDEC W3 - (2 * -3 + 10))

' PUSH and POP: a DWORD is pushed.
PUSH B1 // (-32768 << 1) : POP P1  ' 200 // -65536: 200
PUSH BK // (-32767 >> 0) : POP P2  ' 245 // $FFFF8001: 245
PUSH W1 + (-1000 + -255) : POP P3  ' -255
PUSH (-128 >> 15) - AW[2] : POP P4 ' $1FFFF - 7
PUSH W3 - (2 * -3 + 10) : POP P5   ' 16 bits: a WORD is pushed

' EWRITE and EREAD: four bytes are written.
EWRITE 0, [(32767 << 8) - ~AW[2]] : E1 = EREAD 0
EWRITE 4, [B1 * (-128 + -128)] : E2 = EREAD 4
EWRITE 8, [-32768 ^ 1000 ^ AB[1]] : E3 = EREAD 8

' A macro parameter.
G1 = DCOPY AW[2] | (-1000 << 7)
G2 = DCOPY (1000 | -255) / B3
G3 = DCOPY BK & (-32768 | -5)
END
' EXPECT RW1 = 65435
' EXPECT RD1 = -4
' EXPECT RD2 = 5
' EXPECT RD3 = -32767000
' EXPECT RD4 = -64535
' EXPECT RD5 = 197
' EXPECT RF1 = 8388360.0
' EXPECT C1 = 1
' EXPECT C2 = 2
' EXPECT C3 = 3
' EXPECT C4 = 1
' EXPECT C5 = 1
' EXPECT L1 = 3
' EXPECT S1 = 2
' EXPECT S2 = 2
' EXPECT FS1 = 3
' EXPECT FE1 = 3
' EXPECT T1 = "16777115"
' EXPECT T2 = "-65532"
' EXPECT T3 = "4294901764"
' EXPECT T4 = "628"
' EXPECT T5 = "12582528"
' EXPECT T6 = "-32767000"
' EXPECT T7 = "65534"
' EXPECT T8 = "-2"
' EXPECT P1 = 200
' EXPECT P2 = 245
' EXPECT P3 = -255
' EXPECT P4 = 131064
' EXPECT P5 = 65534
' EXPECT E1 = 8388360
' EXPECT E2 = -51200
' EXPECT E3 = -31765
' EXPECT G1 = -127993
' EXPECT G2 = -4
' EXPECT G3 = 241
