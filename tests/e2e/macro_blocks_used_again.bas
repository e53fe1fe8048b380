' A user macro whose body holds BASIC blocks and tables (IF/ELSEIF/ELSE, FOR, WHILE, REPEAT,
' SELECT, LOOKUP, LOOKDOWN, ON GOSUB, BRANCH) used more than once: the compiler's own labels in the
' body are the macro's own for each use, so every use runs (the second use stopped the assembler
' with a label defined twice). The program's own labels in the body are made private by #LOCAL. Uses: two in a row, a third later, and inside a loop; a macro that
' uses another macro; each use counts what its body did.
DIM I AS BYTE
DIM K AS BYTE
DIM N AS BYTE
DIM T AS BYTE
DIM SEL AS BYTE
DIM R AS BYTE
DIM ACC AS WORD
DIM IFS AS BYTE
DIM FORS AS BYTE
DIM WHILES AS BYTE
DIM REPEATS AS BYTE
DIM CASES AS BYTE
DIM LOOKS AS BYTE
DIM DOWNS AS BYTE
DIM GOSUBS AS BYTE
DIM BRANCHES AS BYTE
DIM NESTED AS BYTE
DIM LOOPED AS BYTE

' Each block form once; SEL picks the way through (BASIC statements in a body work on the
' program's variables).
BLOCKS MACRO
#LOCAL BR0, BR1, BR2, BR3
IF SEL = 1 THEN
  IFS = IFS + 1
ELSEIF SEL = 2 THEN
  IFS = IFS + 10
ELSE
  IFS = IFS + 100
ENDIF
FOR K = 1 TO 3
  FORS = FORS + 1
NEXT
N = 0
WHILE N < 2
  N = N + 1
  WHILES = WHILES + 1
WEND
REPEAT
  REPEATS = REPEATS + 1
UNTIL REPEATS >= 2
SELECT SEL
  CASE 1
    CASES = CASES + 1
  CASE 2
    CASES = CASES + 20
  CASE ELSE
    CASES = CASES + 50
ENDSELECT
LOOKUP SEL, [0, 7, 8, 9], T
LOOKS = LOOKS + T
LOOKDOWN 8, [7, 8, 9], T
DOWNS = DOWNS + T
ON SEL GOSUB GIVE0, GIVE1, GIVE2, GIVE3
BRANCH SEL, [BR0, BR1, BR2, BR3]
BR0:
BR1:
BR2:
BR3:
BRANCHES = BRANCHES + 1
ENDM

' A macro that uses another macro holding blocks.
TWICE MACRO
BLOCKS
IF SEL > 0 THEN NESTED = NESTED + 1
ENDM

GOTO MAINLINE
GIVE0: RETURN
GIVE1: GOSUBS = GOSUBS + 1 : RETURN
GIVE2: GOSUBS = GOSUBS + 2 : RETURN
GIVE3: GOSUBS = GOSUBS + 3 : RETURN

MAINLINE:
SEL = 1 : BLOCKS
SEL = 2 : BLOCKS
ACC = IFS
SEL = 3
BLOCKS
FOR I = 1 TO 2
  SEL = 1
  TWICE
  LOOPED = LOOPED + 1
NEXT
END
' Five uses of BLOCKS: with SEL 1, 2, 3, 1, 1.
' EXPECT ACC = 11
' EXPECT IFS = 113
' EXPECT FORS = 15
' EXPECT WHILES = 10
' EXPECT REPEATS = 6
' EXPECT CASES = 73
' EXPECT LOOKS = 38
' EXPECT DOWNS = 5
' EXPECT GOSUBS = 8
' EXPECT BRANCHES = 5
' EXPECT NESTED = 2
' EXPECT LOOPED = 2
