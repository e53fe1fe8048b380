' A string assignment whose later item reads the target itself reads the target's old text: the
' result is built in a temporary string and then copied into the target. S = "-" + S of "42" is
' "-42" (it was "--------"), T = T + T of "ab" is "abab" (it was "abababab"), and right-justifying
' text with F = " " + F works, for every item form that reads the target: the variable, LEFT$,
' RIGHT$, MID$, TOUPPER, TOLOWER and STR of it. S = S + "x" keeps its direct code, and a result
' longer than the target is cut to it. A guard byte after a target keeps its value.
' A quoted text is text wherever it stands in a join: a one-character digit after a string
' variable ("9", "0") is that character, not the character code 9 (a tab) or 0 (the end of the
' text); a number item (48) stays a character code. Each join's value is written beside it.
DIM S AS STRING * 8 AT $300
DIM GUARD AS BYTE AT $309
DIM T AS STRING * 8
DIM F AS STRING * 8
DIM U AS STRING * 8
DIM V AS STRING * 8
DIM M AS STRING * 8
DIM C AS STRING * 8
DIM L AS STRING * 8
DIM A AS STRING * 8
DIM K AS STRING * 8
DIM Q AS STRING * 8
DIM FULL AS STRING * 8
DIM N AS BYTE
DIM J1 AS STRING * 8
DIM J2 AS STRING * 8
DIM J3 AS STRING * 8
DIM J4 AS STRING * 8
DIM J5 AS STRING * 8
DIM J6 AS STRING * 8
DIM J7 AS STRING * 8
DIM J8 AS STRING * 8
DIM J9 AS STRING * 8
DIM JO AS STRING * 8
DIM JN AS BYTE
GUARD = 99
S = "42"
S = "-" + S
T = "ab"
T = T + T
F = "7"
N = 0
WHILE LEN(F) < 4
    F = " " + F
    INC N
WEND
U = "abc"
U = "<" + LEFT$(U, 2) + ">"
V = "abcdef"
V = "x" + RIGHT$(V, 3)
M = "abcdef"
M = "[" + MID$(M, 2, 3) + "]"
C = "abc"
C = "1" + TOUPPER(C)
L = "ABC"
L = "2" + TOLOWER(L)
A = "xyz"
A = A + "-" + A
K = "ab"
K = K + "c"
Q = "ab"
Q = "<" + STR Q \ 2
FULL = "12345678"
FULL = "-" + FULL
JO = "x"
J1 = "ab"
J1 = J1 + "9"                ' "ab" + "9"
J2 = JO + "0" + "5"          ' "x" + "0" + "5"
J3 = JO + "0"                ' "x" + "0"
J4 = "ab"
J4 = J4 + "0" + "7"          ' "ab" + "0" + "7"
J5 = JO + 48 + "1"           ' "x" + chr 48 + "1"
J6 = JO + "9" + JO + "12"    ' "x" + "9" + "x" + "12"
J7 = LEFT$(J1, 1) + "5" + "" + "A"
J8 = ""
FOR JN = 1 TO 3
    J8 = J8 + "1"
NEXT
J9 = "9" + JO + "0"
' EXPECT J1 = "ab9"
' EXPECT J2 = "x05"
' EXPECT J3 = "x0"
' EXPECT J4 = "ab07"
' EXPECT J5 = "x01"
' EXPECT J6 = "x9x12"
' EXPECT J7 = "a5A"
' EXPECT J8 = "111"
' EXPECT J9 = "9x0"
' EXPECT S = "-42"
' EXPECT GUARD = 99
' EXPECT T = "abab"
' EXPECT F = "   7"
' EXPECT N = 3
' EXPECT U = "<ab>"
' EXPECT V = "xdef"
' EXPECT M = "[bcd]"
' EXPECT C = "1ABC"
' EXPECT L = "2abc"
' EXPECT A = "xyz-xyz"
' EXPECT K = "abc"
' EXPECT Q = "<ab"
' EXPECT FULL = "-1234567"
