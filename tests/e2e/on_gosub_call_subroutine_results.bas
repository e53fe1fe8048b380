' A label that ON ... GOSUB or CALL reaches starts a subroutine of its own: its RETURN values are
' not those of the GOSUB subroutine above it, so the GOSUB's result (a WORD) is taken, and the
' others' results (a BYTE, a DWORD) are popped by the caller.
DECLARE STACK_SIZE = 8
DIM A AS WORD
DIM R AS WORD
DIM B AS BYTE
DIM I AS BYTE
DIM X AS BYTE
DIM E AS DWORD
DIM E2 AS DWORD
A = 1234 : I = 0
GOSUB S1 [A], R
ON I GOSUB S2
POP X
CALL S3
POP E
END
S1: POP A : RETURN A
S2: B = 9 : RETURN B
S3: E2 = 70000 : RETURN E2
' EXPECT R = 1234
' EXPECT X = 9
' EXPECT E = 70000
