' LEFT$, MID$ and RIGHT$ as PRINT items on an HD44780 display (4-bit bus, RS on RB2, EN on RB3,
' data on RB4-RB7), read back from the pins: "Hel", "el", "o" from RAM and "Wo" from a quoted
' string in code memory; then a bare label, the string in code memory there ("ok").
DIM T AS STRING * 8
GOTO MAIN
MSG: CDATA "ok", 0
MAIN:
T = "Hello"
PRINT LEFT$(T, 3), MID$(T, 2, 2), RIGHT$(T, 1), LEFT$("World", 2), MSG
' EXPECT LCD4 = I3>240000 I3>80000 I3>1600 I2 I2 I8 I0 IC I0 I6 D4 D8 D6 D5 D6 DC D6 D5 D6 DC D6 DF D5 D7 D6 DF D6 DF D6 DB
