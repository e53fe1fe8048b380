' An integer operand against a constant with a fraction: no whole number equals it, and an
' ordering holds as the numbers say (W < 0.5 for W = 0, W < 316.5 for 316: the constant used to be
' cut to a whole number, so both were false). Each case adds 1 for <, 2 for <=, 4 for >, 8 for >=,
' 16 for = and 32 for <>: 35 when the value lies below the constant, 44 when above. Then the
' constant on the left, the comparisons inside AND and OR (their 0/1 value), in WHILE, UNTIL and as
' CASE values.
DIM B AS BYTE
DIM W AS WORD
DIM D AS DWORD
DIM T AS BIT
DIM M AS BYTE
DIM N AS BYTE
DIM S AS BYTE
DIM M1 AS BYTE
DIM M2 AS BYTE
DIM M3 AS BYTE
DIM M4 AS BYTE
DIM M5 AS BYTE
DIM M6 AS BYTE
DIM M7 AS BYTE
DIM M8 AS BYTE
DIM M9 AS BYTE
DIM M10 AS BYTE
DIM M11 AS BYTE
DIM M12 AS BYTE
DIM M13 AS BYTE
DIM M14 AS BYTE
DIM L1 AS BYTE
DIM L2 AS BYTE
DIM A1 AS BYTE
DIM A2 AS BYTE
DIM C1 AS BYTE
DIM C2 AS BYTE
DIM C3 AS BYTE
CLEAR
B = 2 : M = 0
IF B < 2.5 THEN M = M + 1
IF B <= 2.5 THEN M = M + 2
IF B > 2.5 THEN M = M + 4
IF B >= 2.5 THEN M = M + 8
IF B = 2.5 THEN M = M + 16
IF B <> 2.5 THEN M = M + 32
M1 = M
' EXPECT M1 = 35
B = 3 : M = 0
IF B < 2.5 THEN M = M + 1
IF B <= 2.5 THEN M = M + 2
IF B > 2.5 THEN M = M + 4
IF B >= 2.5 THEN M = M + 8
IF B = 2.5 THEN M = M + 16
IF B <> 2.5 THEN M = M + 32
M2 = M
' EXPECT M2 = 44
B = 0 : M = 0
IF B < 0.5 THEN M = M + 1
IF B <= 0.5 THEN M = M + 2
IF B > 0.5 THEN M = M + 4
IF B >= 0.5 THEN M = M + 8
IF B = 0.5 THEN M = M + 16
IF B <> 0.5 THEN M = M + 32
M3 = M
' EXPECT M3 = 35
B = 255 : M = 0
IF B < 254.5 THEN M = M + 1
IF B <= 254.5 THEN M = M + 2
IF B > 254.5 THEN M = M + 4
IF B >= 254.5 THEN M = M + 8
IF B = 254.5 THEN M = M + 16
IF B <> 254.5 THEN M = M + 32
M4 = M
' EXPECT M4 = 44
B = 255 : M = 0
IF B < 255.5 THEN M = M + 1
IF B <= 255.5 THEN M = M + 2
IF B > 255.5 THEN M = M + 4
IF B >= 255.5 THEN M = M + 8
IF B = 255.5 THEN M = M + 16
IF B <> 255.5 THEN M = M + 32
M5 = M
' EXPECT M5 = 35
W = 316 : M = 0
IF W < 316.5 THEN M = M + 1
IF W <= 316.5 THEN M = M + 2
IF W > 316.5 THEN M = M + 4
IF W >= 316.5 THEN M = M + 8
IF W = 316.5 THEN M = M + 16
IF W <> 316.5 THEN M = M + 32
M6 = M
' EXPECT M6 = 35
W = 317 : M = 0
IF W < 316.5 THEN M = M + 1
IF W <= 316.5 THEN M = M + 2
IF W > 316.5 THEN M = M + 4
IF W >= 316.5 THEN M = M + 8
IF W = 316.5 THEN M = M + 16
IF W <> 316.5 THEN M = M + 32
M7 = M
' EXPECT M7 = 44
W = 65535 : M = 0
IF W < 65535.5 THEN M = M + 1
IF W <= 65535.5 THEN M = M + 2
IF W > 65535.5 THEN M = M + 4
IF W >= 65535.5 THEN M = M + 8
IF W = 65535.5 THEN M = M + 16
IF W <> 65535.5 THEN M = M + 32
M8 = M
' EXPECT M8 = 35
D = -3 : M = 0
IF D < -2.5 THEN M = M + 1
IF D <= -2.5 THEN M = M + 2
IF D > -2.5 THEN M = M + 4
IF D >= -2.5 THEN M = M + 8
IF D = -2.5 THEN M = M + 16
IF D <> -2.5 THEN M = M + 32
M9 = M
' EXPECT M9 = 35
D = -2 : M = 0
IF D < -2.5 THEN M = M + 1
IF D <= -2.5 THEN M = M + 2
IF D > -2.5 THEN M = M + 4
IF D >= -2.5 THEN M = M + 8
IF D = -2.5 THEN M = M + 16
IF D <> -2.5 THEN M = M + 32
M10 = M
' EXPECT M10 = 44
D = 0 : M = 0
IF D < -0.5 THEN M = M + 1
IF D <= -0.5 THEN M = M + 2
IF D > -0.5 THEN M = M + 4
IF D >= -0.5 THEN M = M + 8
IF D = -0.5 THEN M = M + 16
IF D <> -0.5 THEN M = M + 32
M11 = M
' EXPECT M11 = 44
D = 100000 : M = 0
IF D < 100000.25 THEN M = M + 1
IF D <= 100000.25 THEN M = M + 2
IF D > 100000.25 THEN M = M + 4
IF D >= 100000.25 THEN M = M + 8
IF D = 100000.25 THEN M = M + 16
IF D <> 100000.25 THEN M = M + 32
M12 = M
' EXPECT M12 = 35
T = 1 : M = 0
IF T < 0.5 THEN M = M + 1
IF T <= 0.5 THEN M = M + 2
IF T > 0.5 THEN M = M + 4
IF T >= 0.5 THEN M = M + 8
IF T = 0.5 THEN M = M + 16
IF T <> 0.5 THEN M = M + 32
M13 = M
' EXPECT M13 = 44
T = 0 : M = 0
IF T < 0.5 THEN M = M + 1
IF T <= 0.5 THEN M = M + 2
IF T > 0.5 THEN M = M + 4
IF T >= 0.5 THEN M = M + 8
IF T = 0.5 THEN M = M + 16
IF T <> 0.5 THEN M = M + 32
M14 = M
' EXPECT M14 = 35
' The constant on the left.
B = 2
IF 2.5 > B THEN L1 = 1
IF 2.5 <= B THEN L2 = 1
' EXPECT L1 = 1
' EXPECT L2 = 0
' Inside AND and OR.
W = 316
IF W < 316.5 AND W > 315.5 THEN A1 = 1
IF W = 316.5 OR W >= 316.5 THEN A2 = 1
' EXPECT A1 = 1
' EXPECT A2 = 0
' WHILE and UNTIL.
N = 0
WHILE N < 3.5
  INC N
WEND
' EXPECT N = 4
S = 0
REPEAT
  INC S
UNTIL S >= 2.5
' EXPECT S = 3
' CASE values, a match before a comma and the last value.
B = 3
SELECT B
  CASE < 2.5, > 9.5
    C1 = 1
  CASE 2.5, < 3.5
    C2 = 1
  CASE ELSE
    C3 = 1
ENDSELECT
' EXPECT C1 = 0
' EXPECT C2 = 1
' EXPECT C3 = 0
END
