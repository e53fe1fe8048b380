' A quoted text of two characters or more that a string assignment read is no operand of a later
' statement: a condition that begins with a function in brackets, "(ABS AR[1])", read AR as that
' text and was refused with "!Syntax Error" in IF, ELSEIF, WHILE and SELECT, and "(ISQR AR[1])"
' too, after S = "zz" (or a STR$ joined with a text) anywhere before it.
DIM AR[4] AS BYTE
DIM S AS STRING * 8
DIM X AS BYTE
DIM Y AS BYTE
DIM Z AS BYTE
DIM Q AS BYTE
DIM R AS BYTE
DIM K AS BYTE
AR[1] = 3
S = "zz"
IF (ABS AR[1]) < 9 THEN X = 1
S = STR$(DEC X) + "ab"
IF (ISQR AR[1]) = 1 THEN Y = 1
S = "zz"
IF AR[1] = 0 THEN
    Z = 7
ELSEIF (ABS AR[1]) = 3 THEN
    Z = 2
ENDIF
S = "zz"
WHILE (ABS AR[1]) < 6
    AR[1] = AR[1] + 1
    K = K + 1
WEND
S = "zz"
SELECT (ABS AR[1])
CASE 6
    Q = 4
CASE ELSE
    Q = 9
ENDSELECT
S = "zz" : IF (ABS AR[1]) = 6 THEN R = 5
END
' EXPECT X = 1
' EXPECT Y = 1
' EXPECT Z = 2
' EXPECT K = 3
' EXPECT Q = 4
' EXPECT R = 5
' EXPECT S = "zz"
