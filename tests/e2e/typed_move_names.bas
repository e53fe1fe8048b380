' One-letter names in the typed-move statements and LOADPARAMETER reach the places they name: a
' BIT with its bit number (NUM_BIT 1, T wrote the byte alone and the assembler stopped), a SYMBOL
' alias of a bit resolved (NUM_BIT 1, P wrote PORTB without the bit), a one-letter value or
' destination of LOADPARAMETER as the program's variable (C was the device's carry bit number 0,
' so the byte at address 0 got the value), and the program's variables inside a macro body while
' the body's own parameter names stay as written.
DIM T AS BIT
DIM B3 AS BYTE
DIM FL AS BYTE
DIM B4 AS BYTE
DIM C AS BYTE
DIM R AS BYTE
DIM V AS BYTE
DIM K AS BYTE
DIM K1 AS BYTE
DIM K2 AS BYTE
DIM K3 AS BYTE
SYMBOL P = FL.3
SYMBOL Q = LATB.2
SYMBOL PTYPE = 8
SYMBOL BTYPE = 2
SYMBOL PV = 5

' The parameter V is the body's own; K is the program's.
SETK MACRO V
LOADPARAMETER PRM_1, BYTE, V, K
ENDM

' Typed moves in a body: K the program's variable, N the body's parameter.
PUTK MACRO N
NUM_BYTE 3, K
BYTE_BYTE N, K3
ENDM

T = 0 : B3 = 0 : FL = 0 : C = 0 : R = 0 : LATB = 0
NUM_BIT 1, T
BIT_BYTE T, B3
NUM_BIT 1, P
NUM_BIT 1, Q
B4 = LATB
LOADPARAMETER PTYPE, BYTE, PV, C
C = C + 70
LOADPARAMETER BTYPE, BYTE, C, R
V = 9
SETK 7
K1 = K
SETK V
K2 = K
PUTK V
' EXPECT B3 = 1
' EXPECT FL = 8
' EXPECT B4 = 4
' EXPECT C = 75
' EXPECT R = 75
' EXPECT V = 9
' EXPECT K1 = 7
' EXPECT K2 = 9
' EXPECT K = 3
' EXPECT K3 = 9
