' BYTE and WORD arrays: filled in FOR loops with computed values, read back with constant,
' variable and expression indexes, summed, compared in IF conditions, stepped with INC and DEC,
' copied element to element, and a WORD element as the start of a BYTE FOR loop. The 150-element
' arrays take the pointer forms, WB the product form; the small ones the offset forms.
DIM BA[10] AS BYTE
DIM WA[10] AS WORD
DIM BB[150] AS BYTE
DIM WB[140] AS WORD
DIM I AS BYTE
DIM J AS BYTE
DIM K AS WORD
DIM T AS BIT
DIM F AS FLOAT
DIM BSUM AS WORD
DIM WSUM AS DWORD
DIM BIGSUM AS WORD
DIM CONST_RD AS BYTE
DIM VAR_RD AS WORD
DIM EXPR_RD AS WORD
DIM BIT_RD AS BYTE
DIM HITS AS BYTE
DIM INC_B AS BYTE
DIM DEC_W AS WORD
DIM COPY_W AS WORD
DIM NEG_B AS BYTE
DIM FLOAT_B AS BYTE
DIM FLOAT_W AS WORD
DIM LOOPS AS BYTE
DIM LAST_WB AS WORD
' RAM is not cleared at start: every sum starts from a known value
BSUM = 0
WSUM = 0
BIGSUM = 0
HITS = 0
LOOPS = 0
FOR I = 0 TO 9
  BA[I] = I * 3 + 1
  WA[I] = I * 1000 + 7
NEXT
FOR I = 0 TO 149 : BB[I] = 150 - I : NEXT
FOR I = 0 TO 139 : WB[I] = I * 400 : NEXT
FOR I = 0 TO 9
  BSUM = BSUM + BA[I]
  WSUM = WSUM + WA[I]
NEXT
FOR I = 0 TO 149 : BIGSUM = BIGSUM + BB[I] : NEXT
CONST_RD = BA[4]
J = 6
VAR_RD = WA[J]
EXPR_RD = WA[J + 2] - WA[J - 5]
T = 1
BIT_RD = BA[T]
LAST_WB = WB[139]
IF BA[2] = 7 THEN HITS = HITS + 1
IF WA[J] = 6007 THEN HITS = HITS + 2
IF BA[J - 1] <> BB[149] THEN HITS = HITS + 4
' INC and DEC of elements, with a carry into a word element's high byte
BA[9] = 255
INC BA[9]
INC BA[9]
INC_B = BA[9]
WA[0] = 256
DEC WA[0]
DEC WA[J - 6]
DEC_W = WA[0]
' element copies with and without a sign
WA[1] = BB[J]
COPY_W = WA[1]
BA[0] = -BA[1]
NEG_B = BA[0]
F = 12.25
BA[3] = F
FLOAT_B = BA[3]
WA[3] = -F
FLOAT_W = WA[3]
' a WORD element as the start of a BYTE counter: 2, 3 and 4
WA[2] = 2
FOR I = WA[2] TO 4 : INC LOOPS : NEXT
' EXPECT BSUM = 145
' EXPECT WSUM = 45070
' EXPECT BIGSUM = 11325
' EXPECT CONST_RD = 13
' EXPECT VAR_RD = 6007
' EXPECT EXPR_RD = 7000
' EXPECT BIT_RD = 4
' EXPECT LAST_WB = 55600
' EXPECT HITS = 7
' EXPECT INC_B = 1
' EXPECT DEC_W = 254
' EXPECT COPY_W = 144
' EXPECT NEG_B = 252
' EXPECT FLOAT_B = 12
' EXPECT FLOAT_W = 65524
' EXPECT LOOPS = 3
