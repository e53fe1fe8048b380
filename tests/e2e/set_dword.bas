' SET fills every bit of a DWORD with 1, its sign bit too: -1 (it stored 2147483647, $7FFFFFFF),
' in bank 0, across the boundary at $200 and beside guards that SET and CLEAR leave alone.
DIM GA AS WORD
DIM D AS DWORD
DIM GB AS WORD
DIM GC AS BYTE AT $1FD
DIM E AS DWORD AT $1FE
DIM GD AS BYTE AT $202
DIM F AS DWORD
DIM R AS BYTE
GA = 4660 : GB = 22136 : GC = 171 : GD = 205
F = 5
SET D
SET E
CLEAR F
SET F
IF D = -1 THEN R = 1
END
' EXPECT D = -1
' EXPECT E = 4294967295
' EXPECT F = -1
' EXPECT R = 1
' EXPECT GA = 4660
' EXPECT GB = 22136
' EXPECT GC = 171
' EXPECT GD = 205
