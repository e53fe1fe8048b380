' NOLIST in the program's own assembler hides lines from the listing only: the .asm beside the
' program still holds them, in the middle of a block and after a NOLIST that is never switched
' back, so the BASIC code after both runs as compiled.
DIM A AS BYTE
DIM B AS BYTE
DIM C AS WORD
A = 1
ASM
  movlw 5
  NOLIST
  movwf _A, 0
  LIST
ENDASM
B = A + 2
ASM
  movlw 9
  addwf _B, F, 0
  NOLIST
ENDASM
C = B * 100
INC A
END
' EXPECT A = 6
' EXPECT B = 16
' EXPECT C = 1600
