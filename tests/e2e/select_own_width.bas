' A SELECT's selector is compared in the width of its own operands and its CASE values, whatever
' the program compares elsewhere: a 32-bit comparison anywhere (an IF on a DWORD or against 70000,
' here before and after the blocks) made a 16-bit selector a signed 32-bit one.
DIM B2 AS BYTE
DIM D AS DWORD
DIM A AS WORD
DIM W2 AS WORD
DIM R AS BYTE
DIM R2 AS BYTE
DIM R3 AS BYTE
DIM R4 AS BYTE
B2 = 110
D = 7
IF D = 5 THEN R4 = 9
SELECT B2 - 53833
  CASE 11813
    R = 1
  CASE ELSE
    R = 2
ENDSELECT
A = 5 : W2 = 10
SELECT CASE A - W2
  CASE <= 189
    R2 = 1
  CASE ELSE
    R2 = 2
ENDSELECT
' A CASE value beyond a WORD makes the comparison 32 bits.
SELECT B2 + 65535
  CASE 65645
    R3 = 1
  CASE ELSE
    R3 = 2
ENDSELECT
IF B2 = 70000 THEN R4 = 8
IF D < 252 THEN D = 8
END
' EXPECT R = 1
' EXPECT R2 = 2
' EXPECT R3 = 1
' EXPECT R4 = 0
' EXPECT D = 8
