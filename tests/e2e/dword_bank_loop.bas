' A DWORD whose bytes lie in two banks, multiplied by a power of two that the compiler works out
' as a counted loop of shifts: the loop's label took the bank of the low bytes while the body
' ended in the bank of the high bytes, so from the second round on the low bytes were shifted in
' the other bank (D = D * 8 gave 2443226354 and the WORD at $1FE became 4000). The guards beside
' each variable, in the next bank at the same place, must keep their values. A WORD across two
' banks times 4096 is the same loop.
DIM D AS DWORD AT $FE
DIM S AS WORD AT $1FE
DIM E AS DWORD AT $2FE
DIM S2 AS WORD AT $3FE
DIM W AS WORD AT $4FF
DIM S3 AS BYTE AT $5FF
DIM X AS DWORD
DIM R1 AS DWORD
DIM R2 AS DWORD
DIM R3 AS DWORD
DIM R4 AS DWORD
DIM R5 AS DWORD
S = 1000 : S2 = 2000 : S3 = 33
D = 305419897 : D = D * 8 : R1 = D
D = 305419897 : D = D * 128 : R2 = D
D = 305419897 : D = D * 512 : R3 = D
D = 305419897 : D = D * 32768 : R4 = D
D = 305419897 : X = D * 8
E = 305419897 : E = E * 128 : R5 = E
W = 1234 : W = W * 4096
' EXPECT R1 = 2443359176
' EXPECT R2 = 439041152
' EXPECT R3 = 1756164608
' EXPECT R4 = 725385216
' EXPECT X = 2443359176
' EXPECT D = 305419897
' EXPECT R5 = 439041152
' EXPECT W = 8192
' EXPECT S = 1000
' EXPECT S2 = 2000
' EXPECT S3 = 33
