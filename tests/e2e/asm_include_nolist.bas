' An assembler include file that switches the listing off and never back on (its first line is
' NOLIST), brought in by an ASM block, an "@" line and #INCLUDE between BASIC lines: the program
' compiles at every level and the code after each include runs. At levels 1-3 it used to end
' "The program size could not be read from the assembler listing": the optimiser's rebuilt
' source kept the include and lost the LIST after it, so the NOLIST hid the "__EOF" label.
DIM S AS BYTE
DIM A AS BYTE
DIM C AS WORD
S = 1
ASM
#include "asm_include_nolist.inc"
ENDASM
A = S + 2
@ #include "asm_include_nolist.inc"
C = A * 100
#INCLUDE "asm_include_nolist.inc"
INC A
END
' EXPECT S = 22
' EXPECT A = 11
' EXPECT C = 1000
