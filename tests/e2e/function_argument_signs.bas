' A sign in front of an expression inside a function's brackets belongs to the expression's first
' operand, as everywhere else: with the words 5 and 3, ABS(-A + B) is ABS((-A) + B) = 2, not
' ABS(-(A + B)) = 8 as it was. A sign in front of a bracket still applies to the whole bracket, and a sign in front of a
' single operand works in the operand's width as before.
DIM A AS BYTE
DIM B AS BYTE
DIM W AS WORD
DIM AW AS WORD
DIM BW AS WORD
DIM ABS_FIRST AS WORD
DIM ABS_PRODUCT AS WORD
DIM ABS_BRACKET AS WORD
DIM ABS_SINGLE AS WORD
DIM ABS_TILDE AS WORD
DIM ISIN_FIRST AS WORD
DIM ISIN_CONST AS WORD
DIM ICOS_FIRST AS WORD
DIM ICOS_CONST AS WORD
DIM ISIN_BRACKET AS WORD
DIM ISIN_BRACKET_CONST AS WORD
A = 5
B = 3
W = 1000
AW = 5
BW = 3
ABS_FIRST = ABS(-AW + BW)
ABS_PRODUCT = ABS(-AW * 2 + 30)
ABS_BRACKET = ABS(-(AW + BW))
ABS_SINGLE = ABS -W
ABS_TILDE = ABS(~AW + BW)
ISIN_FIRST = ISIN(-A + B)
ISIN_CONST = ISIN 254
ICOS_FIRST = ICOS(-A + B)
ICOS_CONST = ICOS 254
ISIN_BRACKET = ISIN(-(A + B))
ISIN_BRACKET_CONST = ISIN 248
' EXPECT ABS_FIRST = 2
' EXPECT ABS_PRODUCT = 20
' EXPECT ABS_BRACKET = 8
' EXPECT ABS_SINGLE = 1000
' EXPECT ABS_TILDE = 3
' ISIN and ICOS of -A + B (the bytes 5 and 3) are those of the angle 254, not of 248 (-8).
' EXPECT ISIN_FIRST = 65530
' EXPECT ISIN_CONST = 65530
' EXPECT ICOS_FIRST = 127
' EXPECT ICOS_CONST = 127
' EXPECT ISIN_BRACKET = 65511
' EXPECT ISIN_BRACKET_CONST = 65511
