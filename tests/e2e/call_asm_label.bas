' CALL of a routine that only the assembler knows: a label an ASM block defines without a colon
' (MYRTN on its own line) is written for the assembler as the guide says. It used to reach the
' call as the last value the compiler had classified (CALL 1 after BV = 1: into the reset
' vector's code, the program restarting).
DIM BV AS BYTE
DIM CV AS BYTE
BV = 1
CV = 7
CALL MYRTN
CALL MYRTN
INC CV
END
ASM
MYRTN
    incf BV, F
    return
ENDASM
' EXPECT BV = 3
' EXPECT CV = 8
