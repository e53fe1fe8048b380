' A single value in brackets is the value itself among a string's items and in a function's
' argument: "y" + (B) is "y" + B, ESTR (MSG + 6) and CSTR (CM + 1) read the text at that address,
' SQR((-B)) and ABS((-B)) are SQR(-B) and ABS(-B). Each was refused with "Variable or Value is
' Missing!" or "-B is an unsupported variable type/value at this position!".
DIM B AS BYTE
DIM S AS STRING * 8
DIM S2 AS STRING * 8
DIM T AS STRING * 10
DIM T2 AS STRING * 20
DIM U AS STRING * 8
DIM U2 AS STRING * 8
DIM W AS WORD
DIM W2 AS WORD
DIM V AS WORD
DIM V2 AS WORD
DIM N AS BYTE
MSG EDATA "hello world", 0
B = 65
S = "y" + (B)
S2 = "y" + ( B ) + "z" + ((B))
T = ESTR (MSG + 6)
T2 = ESTR (MSG + 6) + "!" + ESTR MSG + 49      ' without brackets the + joins the character 49
N = 2
U = CSTR (CM + 1)
U2 = CSTR (CM + N) + "."
B = 5
W = SQR((-B))
W2 = SQR(-B)
V = ABS((-B))
V2 = ABS(-B)
END
CM: CDATA "hello", 0
' EXPECT S = "yA"
' EXPECT S2 = "yAzA"
' EXPECT T = "world"
' EXPECT T2 = "world!hello world1"
' EXPECT U = "ello"
' EXPECT U2 = "llo."
' EXPECT W = 16
' EXPECT W2 = 16
' EXPECT V = 5
' EXPECT V2 = 5
