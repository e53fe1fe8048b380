' BASIC statements between #WHILE and #ENDW: the assembler writes them once per turn. Their
' source-line labels were defined again at each turn ("Address label duplicated").
DIM NN AS BYTE
DIM MM AS WORD
NN = 0
MM = 1000
ASM
TURN set 0
ENDASM
#WHILE TURN < 3
NN = NN + 1
MM = MM + NN
ASM
TURN set TURN + 1
ENDASM
#ENDW
END
' EXPECT NN = 3
' EXPECT MM = 1006
