' A sign on a constant beside a BYTE into a BYTE target is applied in the expression's 16 bits,
' as into a WORD: -3 / B is 65533 / 100 (655, whose low byte is 143), not the byte 253 / 100 (2).
' Every operator whose low byte depends on the upper bits (/ // >> MAX MIN ** */), with the sign
' on either side, "~", and + - * << beside them; an element, WREG, a longer expression, a WORD
' target and a comparison of the same value.
DIM B AS BYTE
DIM BF AS BYTE
DIM N AS BYTE
DIM AB[3] AS BYTE
DIM Q1 AS BYTE
DIM Q2 AS BYTE
DIM Q3 AS BYTE
DIM Q4 AS BYTE
DIM Q5 AS BYTE
DIM Q6 AS BYTE
DIM Q7 AS BYTE
DIM Q8 AS BYTE
DIM Q9 AS BYTE
DIM Q10 AS BYTE
DIM Q11 AS BYTE
DIM Q12 AS BYTE
DIM Q13 AS BYTE
DIM Q14 AS BYTE
DIM Q15 AS BYTE
DIM Q16 AS BYTE
DIM Q17 AS BYTE
DIM Q18 AS BYTE
DIM Q19 AS BYTE
DIM WR AS WORD
DIM R1 AS BYTE
B = 100 : BF = 255 : N = 2
Q1 = -3 / B                  ' 65533 / 100 = 655: 143
Q2 = -3 // B                 ' 33
Q3 = -3 * B                  ' 212, as in 8 bits
Q4 = -3 + B                  ' 97
Q5 = B - -3                  ' 103
Q6 = BF / -3                 ' 255 / 65533: 0
Q7 = BF // -3                ' 255
Q8 = ~3 / B                  ' 65532 / 100 = 655: 143
Q9 = -60 / B                 ' 65476 / 100 = 654: 142
Q10 = -3 >> N                ' 16383: 255
Q11 = -3 MAX BF              ' 65533: 253
Q12 = BF MIN -60             ' 255
Q13 = -3 ** B                ' the high word of 6553300: 99
Q14 = BF */ -3               ' 16710915 >> 8 = 65277: 253
Q15 = -3 << N                ' 244
Q16 = B + -3 / B             ' 100 + 655 = 755: 243
AB[1] = -3 / B
Q17 = AB[1]                  ' 143
WREG = -3 / B
Q18 = WREG                   ' 143
Q19 = -3 // B + 0            ' 33
WR = -3 / B                  ' 655
R1 = 0
IF -3 / B = 655 THEN R1 = 1
END
' EXPECT Q1 = 143
' EXPECT Q2 = 33
' EXPECT Q3 = 212
' EXPECT Q4 = 97
' EXPECT Q5 = 103
' EXPECT Q6 = 0
' EXPECT Q7 = 255
' EXPECT Q8 = 143
' EXPECT Q9 = 142
' EXPECT Q10 = 255
' EXPECT Q11 = 253
' EXPECT Q12 = 255
' EXPECT Q13 = 99
' EXPECT Q14 = 253
' EXPECT Q15 = 244
' EXPECT Q16 = 243
' EXPECT Q17 = 143
' EXPECT Q18 = 143
' EXPECT Q19 = 33
' EXPECT WR = 655
' EXPECT R1 = 1
