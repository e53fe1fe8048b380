' A RETURN that no GOSUB, ON GOSUB or CALL reaches takes no part in another subroutine's result:
' S2 after S1, never called and behind S1's RETURN, gives a WORD, S1 a DWORD. The GOSUB of S1 was
' refused ("The RETURN values of S1 differ in size"). A label a GOTO names, or one the code above
' runs into, still counts with the subroutine above it (S3's two RETURNs are both bytes).
DECLARE STACK_SIZE = 20
DIM A AS DWORD
DIM R AS DWORD
DIM B AS WORD
DIM C AS BYTE
DIM E AS BYTE
DIM F AS BYTE
A = 70000
GOSUB S1 [A], R
C = 1
GOSUB S3 [C], E
C = 0
GOSUB S3 [C], F
END
S1: POP A : RETURN A + 5
S2: B = 9 : RETURN B
S3: POP C
IF C = 0 THEN GOTO S3ZERO
RETURN C + 10
S3ZERO: RETURN C + 20
' EXPECT R = 70005
' EXPECT E = 11
' EXPECT F = 20
' EXPECT B = 0
