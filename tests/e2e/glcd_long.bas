' LINE, LINETO, BOX and CIRCLE on a KS0108 declared 20000 pixels wide (wiring as in glcd_ks0108.bas):
' x is a word, and a line's 2dx passes 32767, so the walk keeps three-byte running values. Only
' columns 0-127 reach the display; the expected pages come from the host model of the walk (the
' faster coordinate steps at every point, the other follows the exact line rounded half up). The model's bus reads 0, so each plot writes its byte
' with its own bit only, and a byte keeps the last point drawn in it:
' - (19999,40)-(120,40) and (19999,0)-(120,63) arrive at the right edge after about 20000 steps,
'   on rows 40 and 63; (120,10)-(19999,11) leaves on row 10; (0,20)-(20000,20) ends off the
'   display and draws nothing;
' - (120,16)-(127,23) is a diagonal of the right controller's page 2; the LINETO to (19999,23)
'   goes off the display and the next LINETO comes back from there to (125,20);
' - a box round x = 65530 and a circle round x = 65535 reach past 65535, where nothing is drawn
'   (their points do not come round to the left edge); a circle round x = 19990 draws nothing
'   here; the circle of radius 3 round (32,52) is in page 6.
' E2E-CYCLES 40000000
DECLARE LCD_TYPE GRAPHIC
DECLARE LCD_X_RES 20000
DECLARE LCD_DTPORT PORTB
DECLARE LCD_RSPIN PORTC.3
DECLARE LCD_RWPIN PORTC.0
DECLARE LCD_ENPIN PORTC.4
DECLARE LCD_CS1PIN PORTC.1
DECLARE LCD_CS2PIN PORTC.2
DIM DONE AS BYTE
DIM XE AS WORD
CLS
XE = 19999
LINE 1, XE, 40, 120, 40
LINE 1, 19999, 0, 120, 63
LINE 1, 120, 10, XE, 11
LINE 1, 0, 20, 20000, 20
LINE 1, 120, 16, 127, 23
LINETO 1, XE, 23
LINETO 1, 125, 20
BOX 1, 65530, 30, 20
CIRCLE 1, 65535, 20, 30
CIRCLE 1, 19990, 32, 200
CIRCLE 1, 32, 52, 3
DONE = 1
' EXPECT DONE = 1
' EXPECT GLCD L 0 = 0
' EXPECT GLCD L 1 = 0
' EXPECT GLCD L 2 = 0
' EXPECT GLCD L 3 = 0
' EXPECT GLCD L 4 = 0
' EXPECT GLCD L 5 = 0
' EXPECT GLCD L 6 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 8 4 2 2 2 4 8 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
' EXPECT GLCD L 7 = 0
' EXPECT GLCD R 0 = 0
' EXPECT GLCD R 1 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 4 4 4 4 4 4 4 4
' EXPECT GLCD R 2 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 2 4 8 16 16 16 16
' EXPECT GLCD R 3 = 0
' EXPECT GLCD R 4 = 0
' EXPECT GLCD R 5 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 1 1 1 1 1 1 1
' EXPECT GLCD R 6 = 0
' EXPECT GLCD R 7 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 128 128 128 128 128 128 128 128
