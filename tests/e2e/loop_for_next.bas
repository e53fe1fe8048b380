' FOR..NEXT: counting up, down with a negative STEP, a full BYTE range and a WORD range up to
' the largest WORD value, each ending although the counter wraps. A body that begins on the FOR's
' own line after ':' and goes on over the next lines up to NEXT (it was "FOR without NEXT").
DIM I AS BYTE
DIM SUM AS WORD
DIM N AS BYTE
DIM CN AS BYTE
DIM B AS BYTE
DIM CNT AS WORD
DIM W AS WORD
DIM WC AS BYTE
DIM D AS DWORD
DIM DN AS BYTE
DIM SPLIT1 AS BYTE
DIM SPLIT2 AS WORD
' RAM is not cleared at start: every counter starts from a known value
SUM = 0
CN = 0
CNT = 0
WC = 0
DN = 0
FOR I = 1 TO 10 : SUM = SUM + I : NEXT
FOR N = 10 TO 1 STEP -3 : CN = CN + 1 : NEXT
FOR B = 0 TO 255 : INC CNT : NEXT
FOR W = 65530 TO 65535
  WC = WC + 1
NEXT W
FOR D = 3 TO -3 STEP -2
  INC DN
NEXT
SPLIT1 = 0
SPLIT2 = 0
FOR N = 1 TO 4 : SPLIT1 = SPLIT1 + 1
  SPLIT2 = SPLIT2 + N
NEXT
' EXPECT SUM = 55
' EXPECT I = 11
' EXPECT CN = 4
' EXPECT CNT = 256
' EXPECT WC = 6
' EXPECT DN = 4
' EXPECT SPLIT1 = 4
' EXPECT SPLIT2 = 10
