' LGOTO jumps to a label and LJUMP calls a routine by name, also after a label on the line and
' as the statement of a one-line IF. Both used to be refused, their target left unread.
DIM HITS AS BYTE
DIM PATH AS BYTE
HITS = 0
PATH = 0
LJUMP SUBX
STEP2: LJUMP SUBX
LGOTO LBX
PATH = 99                       ' jumped over
LBX:
PATH = PATH + 1
IF PATH < 3 THEN LGOTO LBX
END
SUBX:
HITS = HITS + 10
RETURN
' EXPECT HITS = 20
' EXPECT PATH = 3
