' WREG named by a statement is copied into a byte temporary before the statement's own code, and
' the name means that copy for the rest of the statement. The statements loaded W (an index, a
' value, a product) and then read it as WREG: INC A[WREG] indexed with the incremented element,
' LOOKUP wrote A[0], POP wrote the byte before the array, WA[I] = WREG stored the doubled index,
' A[T] = WREG the address's high byte, and WREG after another operand's code was that operand.
' WREG as a target still changes W (INC WREG, WREG = WREG + 1). A lone function call in
' brackets is the call in every statement: DEC (ABS W) printed the low byte, DEC (ISQR W) was
' "Variable ' ISQR ' not found".
DECLARE STACK_SIZE = 20
DIM A[4] AS BYTE
DIM WA[12] AS WORD
DIM I AS BYTE
DIM T AS BIT
DIM B AS BYTE
DIM W AS WORD
DIM GUARD AS BYTE
DIM R1 AS BYTE
DIM R2 AS BYTE
DIM R3 AS BYTE
DIM R4 AS WORD
DIM R5 AS BYTE
DIM R6 AS BYTE
DIM R7 AS BYTE
DIM R8 AS BYTE
DIM R9 AS BYTE
DIM R10 AS BYTE
DIM R11 AS BYTE
DIM R12 AS BYTE
DIM R13 AS BYTE
DIM R14 AS BYTE
DIM R15 AS BYTE
DIM R16 AS BYTE
DIM R AS BYTE
DIM R17 AS WORD
DIM S1 AS STRING * 8
DIM S2 AS STRING * 8
WCOPY MACRO X \ WORD
LOADPARAMETER PRM_1, WORD, X, RETURN_VAR
ENDM
GUARD = 0 : I = 3 : T = 1 : B = 10 : W = 5536
A[0] = 1 : A[1] = 2 : A[2] = 5 : A[3] = 8
WREG = 2 : INC A[WREG]
R1 = A[2]
WREG = 2 : DEC A[WREG]
WREG = 2 : DEC A[WREG]
R2 = A[2]
B = 1
WREG = 2 : LOOKUP B, [10, 20, 30], A[WREG]
R3 = A[2] : A[2] = 5
PUSH B
WREG = 1 : POP A[WREG]
R5 = A[1] : A[1] = 2
B = 10
WREG = 11 : WA[I] = WREG
R4 = WA[3]
WREG = 9 : A[T] = WREG
R6 = A[1] : A[1] = 2
WREG = 2 : R7 = A[I] + A[WREG]
WREG = 4 : R8 = B * 3 + WREG
WREG = 4 : R9 = (B + 1) - WREG
R10 = 0 : WREG = 5 : IF WREG = B - 5 THEN R10 = 1
R11 = 0 : B = 6 : WREG = 5 : IF B * 3 + WREG = 23 THEN R11 = 1
WREG = 7 : INC WREG : R12 = WREG
WREG = 7 : WREG = WREG + 1 : R13 = WREG
WREG = 3 : LOOKUP WREG, [10, 20, 30, 40], WREG : R14 = WREG
R15 = 0
FOR WREG = 1 TO 3 : R15 = R15 + 1 : NEXT
R16 = 0 : WREG = 4
FOR R = 0 TO WREG : R16 = R16 + 1 : NEXT
WREG = 9 : R17 = WCOPY WREG
S1 = STR$(DEC (ABS W))
S2 = STR$(DEC (ISQR W))
END
' EXPECT R1 = 6
' EXPECT R2 = 4
' EXPECT R3 = 20
' EXPECT R4 = 11
' EXPECT R5 = 1
' EXPECT R6 = 9
' EXPECT R7 = 13
' EXPECT R8 = 34
' EXPECT R9 = 7
' EXPECT R10 = 1
' EXPECT R11 = 1
' EXPECT R12 = 8
' EXPECT R13 = 8
' EXPECT R14 = 40
' EXPECT R15 = 3
' EXPECT R16 = 5
' EXPECT R17 = 9
' EXPECT S1 = "5536"
' EXPECT S2 = "74"
' EXPECT GUARD = 0
