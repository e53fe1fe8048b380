' DIG on a DWORD with UNSIGNED_DWORDS ON: the digits of the unsigned value, the top bit set too
' (4000000000 as signed is -294967296, whose digits the signed program gives).
DECLARE UNSIGNED_DWORDS ON
DIM D AS DWORD
DIM N AS BYTE
DIM R9 AS BYTE
DIM R8 AS BYTE
DIM R0 AS BYTE
D = 4000000000
N = 9
R9 = D DIG N
R8 = D DIG 8
N = 0
R0 = 4000000001 DIG N
END
' EXPECT R9 = 4
' EXPECT R8 = 0
' EXPECT R0 = 1
