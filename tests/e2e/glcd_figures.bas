' LINE, LINETO and CIRCLE through the KS0108 driver, read back from the pins by the model of
' Ks0108Model.h (wiring as in glcd_ks0108.bas). Each point is one plot: the page, the column three
' times (set, the dummy read and the read that restores it) and the byte with the point's bit (the
' bus reads 0, so only that bit). LINE (0,0)-(4,2) plots (0,0), (1,1), (2,1), (3,2), (4,2); LINETO
' draws on from (4,2) to (4,3); a circle of radius 0 at (100,40) plots its centre eight times on
' the right controller (page 5, column 36).
DECLARE LCD_TYPE GRAPHIC
DECLARE LCD_DTPORT PORTB
DECLARE LCD_RSPIN PORTC.3
DECLARE LCD_RWPIN PORTC.0
DECLARE LCD_ENPIN PORTC.4
DECLARE LCD_CS1PIN PORTC.1
DECLARE LCD_CS2PIN PORTC.2
DIM DONE AS BYTE
LINE 1, 0, 0, 4, 2
LINETO 1, 4, 3
CIRCLE 1, 100, 40, 0
DONE = 1
' EXPECT DONE = 1
' EXPECT GLCD = B:I184 B:I64 B:I192 B:I63 L:I184 L:I64 L:I64 L:I64 L:D1 L:I184 L:I65 L:I65 L:I65 L:D2 L:I184 L:I66 L:I66 L:I66 L:D2 L:I184 L:I67 L:I67 L:I67 L:D4 L:I184 L:I68 L:I68 L:I68 L:D4 ...
' EXPECT GLCD = ... L:I68 L:D4 L:I184 L:I68 L:I68 L:I68 L:D4 L:I184 L:I68 L:I68 L:I68 L:D8 R:I189 R:I100 R:I100 R:I100 R:D1 ...
' EXPECT GLCD = ... R:I189 R:I100 R:I100 R:I100 R:D1 R:I189 R:I100 R:I100 R:I100 R:D1 R:I189 R:I100 R:I100 R:I100 R:D1 R:I189 R:I100 R:I100 R:I100 R:D1
' EXPECT GLCD R 5 36 = 1
