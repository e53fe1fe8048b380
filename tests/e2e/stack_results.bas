' GOSUB results taken from RETURNs of every width, called 200 times in a loop: each result
' variable takes as many bytes off the stack as its RETURN pushed (a narrower variable keeps the
' low bytes, a wider one is filled with zeros), so FSR2 ends where it started.
DECLARE STACK_SIZE = 40
DIM I AS BYTE
DIM X AS BYTE
DIM Y AS BYTE
DIM T AS BIT
DIM RB AS BYTE
DIM RW AS WORD
DIM RD AS DWORD
DIM WV AS WORD
DIM D0 AS DWORD
DIM F0 AS FLOAT
DIM FR AS FLOAT
DIM BA[4] AS BYTE
DIM WA[3] AS WORD
DIM S1 AS DWORD
DIM S2 AS DWORD
DIM S3 AS DWORD
DIM S4 AS DWORD
DIM S5 AS DWORD
DIM S6 AS DWORD
DIM S7 AS DWORD
DIM S8 AS DWORD
DIM S9 AS DWORD
DIM SA AS DWORD
DIM SB AS DWORD
DIM SC AS DWORD
DIM SP0 AS WORD
DIM B3 AS BYTE
DIM W2 AS WORD
DIM SP1 AS WORD
D0 = 70000
F0 = 2.5
BA[3] = 99
WA[2] = 999
SP0 = FSR2H * 256 + FSR2L
FOR I = 1 TO 200
    ' A WORD expression (2 bytes) into a BYTE, a WORD and a BIT.
    GOSUB ADDW [I, 100], RB
    S1 = S1 + RB
    GOSUB ADDW [I, 100], RW
    S2 = S2 + RW
    GOSUB ADDW [I, 0], T
    SB = SB + T
    ' A BYTE variable (1 byte) into a DWORD and a WORD array element.
    GOSUB GETB [I], RD
    S3 = S3 + RD
    GOSUB GETB [I], WA[1]
    S4 = S4 + WA[1]
    ' A DWORD expression (4 bytes) into a BYTE, a WORD, a DWORD and a BYTE array element.
    GOSUB ADDD [I], RB
    S5 = S5 + RB
    GOSUB ADDD [I], RW
    S6 = S6 + RW
    GOSUB ADDD [I], RD
    S7 = S7 + RD
    GOSUB ADDD [I], BA[2]
    SC = SC + BA[2]
    ' A WORD variable (2 bytes) into a BYTE and a DWORD.
    GOSUB GETW [I], RB
    S8 = S8 + RB
    GOSUB GETW [I], RD
    S9 = S9 + RD
    ' A FLOAT into a FLOAT.
    GOSUB GETF [I], FR
    SA = SA + 1
NEXT
SP1 = FSR2H * 256 + FSR2L
B3 = BA[3] : W2 = WA[2]
GOTO FINISH
ADDW:
POP Y, X
RETURN X + Y
GETB:
POP X
RETURN X
ADDD:
POP X
RETURN D0 + X
GETW:
POP X
WV = X * 300
RETURN WV
GETF:
POP X
RETURN F0
FINISH:
END
' EXPECT SP1 = 1496
' EXPECT SP0 = 1496
' EXPECT S1 = 28580
' EXPECT S2 = 40100
' EXPECT SB = 100
' EXPECT S3 = 20100
' EXPECT S4 = 20100
' EXPECT S5 = 27908
' EXPECT S6 = 912900
' EXPECT S7 = 14020100
' EXPECT SC = 27908
' EXPECT S8 = 25008
' EXPECT S9 = 6030000
' EXPECT SA = 200
' EXPECT FR = 2.5
' EXPECT B3 = 99
' EXPECT W2 = 999
