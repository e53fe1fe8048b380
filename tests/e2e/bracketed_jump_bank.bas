' GOTO (label + n), CALL (name) and SCALL (name) enter their target in bank 0, as GOTO label and
' CALL name do: the code at a label takes bank 0 as given. Each is written right after a store
' into bank 2, and its target stores into bank 0 outside the access bank (R1 at $80): the target's
' store went to bank 2 ($280), where the guard G2 stands.
DIM R1 AS BYTE AT $80
DIM R2 AS BYTE AT $81
DIM R3 AS BYTE AT $82
DIM FAR AS BYTE AT $200
DIM G1 AS BYTE AT $280
DIM G2 AS BYTE AT $281
DIM G3 AS BYTE AT $282
G1 = 91 : G2 = 92 : G3 = 93
FAR = 1
CALL (SUB2)
FAR = 2
SCALL (SUB3)
FAR = 3
GOTO (TGT + 0)
END

TGT:
R1 = 5
END

SUB2:
R2 = 6
RETURN

SUB3:
R3 = 7
RETURN
' EXPECT R1 = 5
' EXPECT R2 = 6
' EXPECT R3 = 7
' EXPECT FAR = 3
' EXPECT G1 = 91
' EXPECT G2 = 92
' EXPECT G3 = 93
