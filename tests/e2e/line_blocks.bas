' A statement before ':' on the line of an ASM block, a label in front of its ASM, and a single
' line IF whose statement is ASM: the block is compiled where its ASM stands (its line was copied
' whole into the assembler text). DEFINE's text ends at ':' and the statement after it runs (it
' went into the definition). UNTIL and a trailing DEFINE comment are each read to their end.
DIM B AS BYTE
DIM C AS BYTE
DIM D AS BYTE
DIM E AS BYTE
DIM F AS BYTE
DIM G AS BYTE
DIM K AS BYTE
DIM Q AS BYTE
B = 1 : ASM
  movlw 7
  movwf _C
ENDASM
NOP : D = 2 : ASM-
  incf _D, F
ENDASM-
LBL: ASM
  movlw 9
  movwf _E
ENDASM
IF B = 1 THEN ASM
  movlw 11
  movwf _F
ENDASM
IF B = 2 THEN ASM
  movlw 13
  movwf _F
ENDASM
DEFINE LINE_BLOCKS_OSC 64 : G = 5
DEFINE LINE_BLOCKS_TWO 2 ' a remark
K = 0
REPEAT : K = K + 1 : UNTIL K = 3 : Q = K + 1
END
' EXPECT B = 1
' EXPECT C = 7
' EXPECT D = 3
' EXPECT E = 9
' EXPECT F = 11
' EXPECT G = 5
' EXPECT K = 3
' EXPECT Q = 4
