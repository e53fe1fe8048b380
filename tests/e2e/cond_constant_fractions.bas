' A condition made of constants alone compares them as the numbers written, fractions and signs
' included: -1.5 < -1.2 holds and -0.5 is not 0 (a negative constant with a fraction used to be
' cut to a whole number first, a positive one not). In IF, in WHILE's test and beside AND.
DIM L AS BYTE
DIM M AS BYTE
DIM N AS BYTE
DIM P AS BYTE
DIM Q AS BYTE
DIM A AS BYTE
DIM B AS BYTE
DIM C AS BYTE
DIM D AS BYTE
DIM E AS BYTE
L = 0 : M = 0 : N = 0 : P = 0 : Q = 0
A = 0 : B = 0 : C = 0 : D = 0 : E = 0
IF -1.5 < -1.2 THEN L = 1
IF -0.5 = 0 THEN M = 1
IF $FF > 254.5 THEN N = 1
IF 0 * 0.0008280739 / 4.267382 <= -0.001 THEN P = 1
IF -2.5 <= -2.7 THEN Q = 1
IF 1.5 * 2 > 2.9 THEN A = 1
IF -1 < -0.5 THEN B = 1
IF -0.25 <> 0 THEN C = 1
IF 0.5 - 1 < 0 THEN D = 1
WHILE -1.5 < -1.2 AND E < 3 : INC E : WEND
END
' EXPECT L = 1
' EXPECT M = 0
' EXPECT N = 1
' EXPECT P = 0
' EXPECT Q = 0
' EXPECT A = 1
' EXPECT B = 1
' EXPECT C = 1
' EXPECT D = 1
' EXPECT E = 3
