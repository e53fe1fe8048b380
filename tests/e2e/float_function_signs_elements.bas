' "-" and "~" before an argument of a float function, beyond float_function_signs.bas: elements
' of BYTE and WORD arrays at a variable index, an alias of a BYTE, and the functions in a WHILE
' and an IF condition. Each negates in the operand's own width first: -5 in a BYTE is 251, in a
' WORD 65531.
DIM I AS BYTE
DIM B AS BYTE
DIM BA[4] AS BYTE
DIM WA[4] AS WORD
SYMBOL BB = B
DIM FW AS FLOAT
DIM FB AS FLOAT
DIM FS AS FLOAT
DIM GB AS FLOAT
DIM GW AS FLOAT
DIM HB AS FLOAT
DIM K1 AS BYTE
DIM K2 AS BYTE
I = 2
B = 5
BA[2] = 5
WA[2] = 5
FW = SQR(-WA[I])
FB = SQR(-BA[I])
FS = SQR(-BB)
GB = -BA[I]
GW = -WA[I]
HB = LOG(~BA[I])
' LOG(251.0) is 5.53: the loop body never runs. LOG(-5.0) would be out of range (the routine
' hands back its argument, -5.0, which is below 5.0).
K1 = 0
WHILE LOG(-B) < 5.0
  K1 = K1 + 1
  BREAK
WEND
' COS(251.0) is 0.947; COS(-5.0) would be 0.284.
K2 = 0
IF COS(-B) > 0.9 THEN K2 = 1
END
' EXPECT FW = 255.990234
' EXPECT FB = 15.8429795
' EXPECT FS = 15.8429795
' EXPECT GB = 251.0
' EXPECT GW = 65531.0
' EXPECT HB = 5.52146092
' EXPECT K1 = 0
' EXPECT K2 = 1
