' PUSH and POP whose first item starts with a bracket or "$": the items are pushed and popped, and
' the statement after ":" runs. Such a line used to give the bare PIC18 PUSH or POP instruction
' (which work on the return stack) and drop the items and the rest of the line.
DECLARE STACK_SIZE 20
DIM B AS BYTE
DIM B2 AS BYTE
DIM W AS WORD
DIM W2 AS WORD
DIM W3 AS WORD
DIM D AS DWORD
DIM D2 AS DWORD
DIM AFTER AS BYTE
DIM FSR_AT_START AS WORD
DIM FSR_AT_END AS WORD
@ movff FSR2L, FSR_AT_START
@ movff FSR2H, FSR_AT_STARTH
B = 7
W = 1234
D = 100000
PUSH (B) : POP B2
PUSH (W), ( D ) : POP (D2), W2 : AFTER = 1
PUSH (B) + 1 : POP W3
PUSH $10 : POP (B)
@ movff FSR2L, FSR_AT_END
@ movff FSR2H, FSR_AT_ENDH
END
' EXPECT B2 = 7
' EXPECT W2 = 1234
' EXPECT D2 = 100000
' EXPECT AFTER = 1
' EXPECT W3 = 8
' EXPECT B = 16
' EXPECT FSR_AT_START = 1516
' EXPECT FSR_AT_END = 1516
