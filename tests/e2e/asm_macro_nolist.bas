' A macro from an assembler include file that switches the listing off and never back on (NOLIST
' in its body), called from an ASM block and an "@" line: the program compiles at every level and
' the code after each call runs. At levels 1-3 it used to end "The program size could not be read
' from the assembler listing": the optimiser's rebuilt source lost the compiler's LIST before the
' "__EOF" label, so the call's NOLIST hid the label the size is read from.
DIM S AS BYTE
DIM A AS BYTE
DIM C AS WORD
S = 1
ASM
#include "asm_macro_nolist.inc"
 ADD7
ENDASM
A = S + 2
@ ADD7
C = A * 100
INC A
END
' EXPECT S = 15
' EXPECT A = 11
' EXPECT C = 1000
