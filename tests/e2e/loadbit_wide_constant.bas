' LOADBIT with a constant value above 255: with a bit number known only at run time any value other
' than 0 sets the bit (256 and 65536 set it, 0 clears it); with a constant bit number the value's
' low byte decides, as in an assignment to a BIT (256 clears, 257 sets). Guards beside each target.
DIM G1 AS BYTE
DIM B AS BYTE
DIM G2 AS BYTE
DIM W AS WORD
DIM G3 AS BYTE
DIM D AS DWORD
DIM G4 AS BYTE
DIM N AS BYTE
DIM C AS BYTE
G1 = $A5 : G2 = $5A : G3 = $C3 : G4 = $3C
B = 0 : W = 0 : D = 0
N = 3
LOADBIT B, N, 256             ' run-time bit number: 256 is not 0, bit 3 set
N = 9
LOADBIT W, N, 65536           ' bit 9 set
N = 30
LOADBIT D, N, 256             ' bit 30 set
N = 0
LOADBIT D, N, 70000           ' bit 0 set
C = $FF
N = 7
LOADBIT C, N, 0               ' cleared: $7F
LOADBIT C, 6, 256             ' constant bit number: low byte 0 clears bit 6: $3F
LOADBIT C, 6, 257             ' low byte 1 sets it again: $7F
END
' EXPECT B = 8
' EXPECT W = 512
' EXPECT D = 1073741825
' EXPECT C = 127
' EXPECT G1 = 165
' EXPECT G2 = 90
' EXPECT G3 = 195
' EXPECT G4 = 60
