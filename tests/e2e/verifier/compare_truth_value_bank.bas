' The truth value of a comparison inside a condition (Movlw 0; Bra $ + 4; label; Movlw 1): the
' comparison's false label is reached from a DWORD's upper bytes in bank 3 and from its low byte's
' test in bank 0, and the relative jump over the label's first instruction went on in the bank
' the label was given (bank 0), so the element's index LC0 was read in bank 3 on those paths.
' VERIFIER FINDS NOTHING
DIM PAD0[160] AS BYTE
DIM LC0 AS BYTE
DIM PAB[4] AS BYTE
DIM PLB AS BYTE AT $1F0
DIM PLD AS DWORD AT $2FF
DIM R AS BYTE
PLD = 70000
PLB = 5
LC0 = 1
PAB[1] = 200
R = 0
IF PLB = PLD XOR PAB[LC0] >= 109 THEN R = 1
END
' EXPECT END
