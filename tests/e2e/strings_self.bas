' A string assignment whose later item reads the target itself reads the target's old text: the
' result is built in a temporary string and then copied into the target. S = "-" + S of "42" is
' "-42" (it was "--------"), T = T + T of "ab" is "abab" (it was "abababab"), and right-justifying
' text with F = " " + F works, for every item form that reads the target: the variable, LEFT$,
' RIGHT$, MID$, TOUPPER, TOLOWER and STR of it. S = S + "x" keeps its direct code, and a result
' longer than the target is cut to it. A guard byte after a target keeps its value.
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
