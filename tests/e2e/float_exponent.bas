' Floating constants with a decimal exponent: a signed exponent belongs to the number ("1.5E-2"
' is 0.015, never 1.5 minus 2), with or without a point before the mark, in assignments, inside
' expressions, folded with other constants, through a SYMBOL and into integer variables.
' Hexadecimal numbers ending in the digit E keep "-" as a subtraction.
SYMBOL KS = 2.5E-3
DIM F1 AS FLOAT
DIM F2 AS FLOAT
DIM F3 AS FLOAT
DIM F4 AS FLOAT
DIM F5 AS FLOAT
DIM F6 AS FLOAT
DIM F7 AS FLOAT
DIM F8 AS FLOAT
DIM F9 AS FLOAT
DIM F10 AS FLOAT
DIM X AS FLOAT
DIM W AS WORD
DIM B AS BYTE
DIM H1 AS BYTE
DIM H2 AS BYTE
F1 = 1.5E-2
F2 = 1.0e-30
F3 = 1.5E2
F4 = 2E3
F5 = 1.5E+2
F6 = 2.5E-1 * 4
X = 1
F7 = X - 1.5E-2
F8 = 1.E2
F9 = KS
F10 = X * 1E-3 + 2
W = 1.5E2
B = 25E-1
H1 = $1E-2
H2 = 0X1E-2
END
' EXPECT F1 = 0.015
' EXPECT F2 = 1e-30
' EXPECT F3 = 150.0
' EXPECT F4 = 2000.0
' EXPECT F5 = 150.0
' EXPECT F6 = 1.0
' EXPECT F7 = 0.985
' EXPECT F8 = 100.0
' EXPECT F9 = 0.0025
' EXPECT F10 = 2.001
' EXPECT W = 150
' EXPECT B = 2
' EXPECT H1 = 28
' EXPECT H2 = 28
