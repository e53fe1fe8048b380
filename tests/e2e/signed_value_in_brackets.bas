' A signed value alone in brackets is that signed value: (-B) is -B and (~B) is ~B wherever a
' statement reads one value (an assignment, a comparison, PUSH, an output item, a command's
' argument). They were refused as "Variable or Value is Missing". Each result is the one the same
' line gives without the brackets; the same sign before the brackets undoes the one inside.
DIM B AS BYTE
DIM W AS WORD
DIM W2 AS WORD
DIM C AS WORD
DIM D AS DWORD
DIM D2 AS DWORD
DIM V AS WORD
DIM IFGT AS BYTE
DIM IFEQ AS BYTE
DIM IFLT AS BYTE
DIM POPPED AS WORD
DIM POPPED2 AS DWORD
DIM CPL AS WORD
DIM SUM AS WORD
DIM NEG AS BYTE
DIM WH AS BYTE
DIM CNT AS BYTE
DIM TWICE AS WORD
DIM TWICE2 AS WORD
DECLARE STACK_SIZE = 20
B = 5
W = (-B)
W2 = -B
CPL = ( ~B )
D = (-5)
D2 = ( - 5 )
SUM = (-B) + 1
NEG = (-B)
TWICE = -(-B)
TWICE2 = ~( ~B)
V = 65531
IF V = (-B) THEN IFEQ = 1
IF V > (-B) THEN IFGT = 1
IF 7 < (-B) THEN IFLT = 1
PUSH (-B)
POP POPPED
PUSH (-5)
POP POPPED2
CNT = 0
WH = 250
WHILE WH < (-B)
  WH = WH + 1
  CNT = CNT + 1
WEND
C = 0
SELECT W
  CASE (-B)
    C = 1
ENDSELECT
END
' EXPECT W = 65531
' EXPECT W2 = 65531
' EXPECT CPL = 65530
' EXPECT D = 4294967291
' EXPECT D2 = 4294967291
' EXPECT SUM = 65532
' EXPECT NEG = 251
' EXPECT TWICE = 5
' EXPECT TWICE2 = 5
' EXPECT IFEQ = 1
' EXPECT IFGT = 0
' EXPECT IFLT = 1
' EXPECT POPPED = 251
' EXPECT CNT = 1
' EXPECT C = 1
