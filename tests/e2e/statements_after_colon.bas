' Every statement after ':' on a line is compiled where it stands: after the closing word of a
' block (inside the blocks around it), after a SELECT line, after a declaration, and a statement
' of one letter after the last ':'. Each of these lines used to lose what followed its first
' statement without a message.
DIM B AS BYTE
DIM C1 AS BYTE
DIM C2 AS BYTE
DIM C3 AS BYTE
DIM C4 AS BYTE
DIM C5 AS BYTE
DIM C6 AS BYTE
DIM C7 AS BYTE
DIM C8 AS BYTE
DIM I AS BYTE
DIM N AS BYTE
DIM R2 AS BYTE
DIM W AS BYTE
DIM Y AS BYTE
DIM V AS BYTE
DIM A AS BYTE
DIM Z AS BYTE
B = 1
IF B = 1 THEN
    B = 2
ENDIF : C1 = 1
IF B = 2 THEN
    B = 3
END IF : C2 = 2
WHILE B < 5
    B = B + 1
WEND : C3 = 3
' A WEND inside a FOR: what follows it runs once a pass of the FOR.
FOR I = 1 TO 3
    W = 0
    WHILE W < 2
        W = W + 1
    WEND : C4 = C4 + 1
NEXT
SELECT B
CASE 5
    B = 6
ENDSELECT : C5 = 5
SELECT B
CASE 6
    B = 7
END SELECT : C6 = 6
' A SELECT line's statements come before its first CASE.
SELECT B : R2 = 3
CASE 7
    R2 = R2 + 1
ENDSELECT
' NEXT : BREAK leaves the WHILE around the FOR, as NEXT : WEND would close it.
N = 0
WHILE N < 10
    N = N + 1
    FOR I = 1 TO 2
    NEXT : BREAK
WEND
' ... and so does NEXT : IF ... THEN BREAK.
Z = 0
WHILE Z < 10
    Z = Z + 1
    FOR I = 1 TO 2
    NEXT : IF Z = 2 THEN BREAK
WEND
' A macro's ENDM ends its body: what follows it is main-line code.
MQ MACRO
    C7 = C7 + 10
ENDM : C8 = 8
MQ
' Declarations, then the statement after them.
X VAR BYTE : X = 5
K CON 3 : V = K
DIM D AS BYTE : D = 9
Y = 1 : DIM E AS BYTE : Y = 7 : E = 4
SYMBOL KS = 3 : A = KS
END
' EXPECT C1 = 1
' EXPECT C2 = 2
' EXPECT C3 = 3
' EXPECT C4 = 3
' EXPECT C5 = 5
' EXPECT C6 = 6
' EXPECT R2 = 4
' EXPECT N = 1
' EXPECT Z = 2
' EXPECT C7 = 10
' EXPECT C8 = 8
' EXPECT X = 5
' EXPECT V = 3
' EXPECT Y = 7
' EXPECT D = 9
' EXPECT E = 4
' EXPECT A = 3
