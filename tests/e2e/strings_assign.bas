' String assignment and the string functions: joined items, MID$, LEFT$ and RIGHT$ from RAM and
' from a string at a label, LEN, TOUPPER with its source left as it was, appending to the target
' itself, characters given by their codes, STRCMP, and LEFT$ in a condition.
DIM S AS STRING * 20
DIM T AS STRING * 20
DIM U AS STRING * 20
DIM M AS STRING * 20
DIM L AS STRING * 20
DIM R2 AS STRING * 20
DIM L2 AS STRING * 20
DIM UP AS STRING * 20
DIM LO AS STRING * 20
DIM AB AS STRING * 20
DIM AP AS STRING * 20
DIM CH AS STRING * 20
DIM B AS BYTE
DIM B2 AS BYTE
DIM CMP AS BYTE
DIM CMP2 AS BYTE
DIM R AS BYTE
DIM C AS BYTE
S = "Hello" + " " + "World"
T = MID$(S, 7, 5)
U = MID$(S, 3, 4)
L = LEFT$(S, 4)
M = RIGHT$(S, 3)
R2 = RIGHT$(MSG, 3)
L2 = LEFT$(MSG, 5) + "!"
B = LEN(S)
B2 = LEN(S) + 1
UP = TOUPPER(S)
LO = TOLOWER("MiXeD")
AP = S
AP = AP + "!"
AB = 65 + 66
C = 67
CH = "x" + C + "y"
CMP = STRCMP(S, AP)
AP = S
CMP2 = STRCMP(S, AP)
R = 0
IF LEFT$(S, 5) = "Hello" THEN R = 1
END
MSG:
CDATA "Hello World", 0
' EXPECT S = "Hello World"
' EXPECT T = "World"
' EXPECT U = "llo "
' EXPECT L = "Hell"
' EXPECT M = "rld"
' EXPECT R2 = "rld"
' EXPECT L2 = "Hello!"
' EXPECT B = 11
' EXPECT B2 = 12
' EXPECT UP = "HELLO WORLD"
' EXPECT LO = "mixed"
' EXPECT AB = "AB"
' EXPECT CH = "xCy"
' EXPECT CMP2 = 0
' EXPECT R = 1
