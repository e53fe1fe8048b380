' An assembler include file that includes a second file beside the program: both are found at
' every level and each one's code runs. The second file used to be looked for only in the
' compiler's private folder, so the assembly failed with "Include file ... not found".
DIM S AS BYTE
DIM T AS BYTE
S = 1
ASM
#include "asm_include_nested.inc"
ENDASM
T = S + 1
END
' EXPECT S = 16
' EXPECT T = 17
