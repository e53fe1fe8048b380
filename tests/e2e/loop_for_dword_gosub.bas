' FOR..NEXT beyond the plain cases: a loop whose end value is computed keeps it while its body calls
' a subroutine that runs a computed-end loop of its own, and signed DWORD counters run their natural
' number of passes over ranges that cross zero or reach either end of the type.
DIM N AS BYTE
DIM M AS BYTE
DIM I AS BYTE
DIM K AS BYTE
DIM J AS WORD
DIM T2 AS BYTE
DIM T3 AS WORD
DIM T4 AS BYTE
DIM D AS DWORD
DIM DS AS DWORD
DIM P1 AS BYTE
DIM P2 AS BYTE
DIM P3 AS BYTE
DIM P4 AS BYTE
DIM P5 AS BYTE
DIM P6 AS BYTE
DIM P7 AS BYTE
DIM P8 AS BYTE
T2 = 0 : T3 = 0 : T4 = 0
P1 = 0 : P2 = 0 : P3 = 0 : P4 = 0 : P5 = 0 : P6 = 0 : P7 = 0 : P8 = 0
N = 2 : M = 5
FOR I = 0 TO N + 1 : GOSUB INNER : NEXT
' Two levels of subroutine, each with its own computed end.
FOR J = 1 TO N * 2
  GOSUB MIDDLE
NEXT
FOR D = -3 TO 3 : INC P1 : NEXT
FOR D = 3 TO -3 STEP -1 : INC P2 : NEXT
FOR D = 2147483645 TO 2147483647 : INC P3 : NEXT
FOR D = -2147483648 TO -2147483646 : INC P4 : NEXT
FOR D = -2147483646 TO -2147483648 STEP -1 : INC P5 : NEXT
FOR D = 2147483600 TO 2147483647 STEP 10 : INC P6 : NEXT
DS = 1000000000
FOR D = 0 TO 2147483647 STEP DS : INC P7 : NEXT
FOR D = -1 TO 1 : INC P8 : NEXT
END
INNER: FOR K = 1 TO M + 20 : INC T3 : NEXT : INC T2 : RETURN
MIDDLE:
  FOR K = 0 TO M - 4
    GOSUB INNER2
  NEXT
  RETURN
INNER2:
  FOR I = 1 TO M - 1 : INC T4 : NEXT
  RETURN
' EXPECT T2 = 4
' EXPECT T3 = 100
' EXPECT T4 = 32
' EXPECT P1 = 7
' EXPECT P2 = 7
' EXPECT P3 = 3
' EXPECT P4 = 3
' EXPECT P5 = 3
' EXPECT P6 = 5
' EXPECT P7 = 3
' EXPECT P8 = 3
