' With a COF file asked for, the library calls are written between NOLIST and LIST. The .asm
' beside the program keeps them, so it assembles to the program the .hex holds at every level.
DECLARE CREATE_COFF ON
DIM S AS STRING * 20
DIM T1 AS STRING * 10
DIM T2 AS STRING * 10
DIM N AS BYTE
S = "Hello World"
T1 = MID$(S, 7, 5)
T2 = LEFT$(S, 5)
N = LEN(S)
END
' EXPECT T1 = "World"
' EXPECT T2 = "Hello"
' EXPECT N = 11
