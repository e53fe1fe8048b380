' Inline assembler lines reach the assembler as written, between compiled statements.
DIM VALUE AS BYTE
DIM AFTER AS BYTE
VALUE = 1
@ movlw 42
@ movwf VALUE, 0
AFTER = VALUE + 1
END
' EXPECT VALUE = 42
' EXPECT AFTER = 43
