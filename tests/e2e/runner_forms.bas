' Forms of the e2e runner itself. An element of a byte, word or one-letter array (`NAME[i]`, which
' could not pass: it was read from a variable listing the .asm does not keep). An INCLUDE from a subfolder
' (was "Include file ... Cannot be found" in the runner's work folder). A bit written to PORTB,
' by the BASIC and in assembler, is in LATB, where the device keeps it (gpsim's LATB stayed 0).
INCLUDE "include_sub/sub_values.inc"
DIM AR[4] AS BYTE
DIM WA[3] AS WORD
DIM Q[2] AS BYTE
AR[0] = 11
AR[3] = 244
WA[1] = 1000
WA[2] = 65535
Q[1] = 7
TRISB = %11110001
PORTB.1 = 1
ASM
    BSF PORTB,2
ENDASM
PORTB.3 = 1
PORTB.3 = 0
END
' EXPECT FROMSUB = 42
' EXPECT AR[0] = 11
' EXPECT AR[1] = 0
' EXPECT AR[3] = 244
' EXPECT WA[1] = 1000
' EXPECT WA[2] = 65535
' EXPECT Q[1] = 7
' EXPECT LATB = 6
' EXPECT LATB.1 = 1
' EXPECT LATB.3 = 0
' EXPECT PORTB = 6
' EXPECT PIN RB1 = Z 0 1
' EXPECT PIN RB3 = Z 0 1 0
