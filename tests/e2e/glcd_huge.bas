' LINE, LINETO, BOX and CIRCLE on a KS0108 declared 65534 x 65534 (wiring as in glcd_ks0108.bas):
' both coordinates are words and ends lie up to 65533 apart (the walk's 2dx, K and E in three
' bytes). Only columns 0-127 and rows 0-63 reach the display; the expected pages come from the
' host model of the walk (the faster coordinate steps at every point, the other follows the exact
' line rounded half up). The model's bus reads 0, so each plot writes its byte
' with its own bit only, and a byte keeps the last point drawn in it:
' - (65533,3)-(120,3) and (65533,1000)-(90,5) arrive after about 65500 steps, the second stepping
'   from row 5 to row 6 at column 123; (100,8)-(65533,2008) leaves from row 8, stepping to row 9
'   at column 117;
' - (65533,65533)-(120,16) comes in steep at the right controller's page 2; (0,40000)-(20,56) is
'   column 20 from row 63 down to 56; (0,65533)-(65533,0) never passes the corner and
'   (0,0)-(65534,0) ends off the display: neither draws anything;
' - a box round (65500,40) and a circle round (65535,65535) reach past 65535, where nothing is
'   drawn; the circle of radius 3 round (100,44) is in the right controller's page 5;
' - (120,60)-(125,63), the LINETO on to (65533,63) along row 63 and the next LINETO back from
'   there to (126,58).
' E2E-CYCLES 80000000
DECLARE LCD_TYPE GRAPHIC
DECLARE LCD_X_RES 65534
DECLARE LCD_Y_RES 65534
DECLARE LCD_DTPORT PORTB
DECLARE LCD_RSPIN PORTC.3
DECLARE LCD_RWPIN PORTC.0
DECLARE LCD_ENPIN PORTC.4
DECLARE LCD_CS1PIN PORTC.1
DECLARE LCD_CS2PIN PORTC.2
DIM DONE AS BYTE
DIM FAR AS WORD
CLS
FAR = 65533
LINE 1, FAR, 3, 120, 3
LINE 1, FAR, 1000, 90, 5
LINE 1, 100, 8, FAR, 2008
LINE 1, FAR, FAR, 120, 16
LINE 1, 0, 40000, 20, 56
LINE 1, 0, FAR, FAR, 0
LINE 1, 0, 0, 65534, 0
BOX 1, 65500, 40, 60
CIRCLE 1, 65535, 65535, 100
CIRCLE 1, 100, 44, 3
LINE 1, 120, 60, 125, 63
LINETO 1, FAR, 63
LINETO 1, 126, 58
DONE = 1
' EXPECT DONE = 1
' EXPECT GLCD L 0 = 0
' EXPECT GLCD L 1 = 0
' EXPECT GLCD L 2 = 0
' EXPECT GLCD L 3 = 0
' EXPECT GLCD L 4 = 0
' EXPECT GLCD L 5 = 0
' EXPECT GLCD L 6 = 0
' EXPECT GLCD L 7 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
' EXPECT GLCD R 0 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32 64 64 64 64 64
' EXPECT GLCD R 1 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2 2 2 2 2 2 2 2 2 2 2
' EXPECT GLCD R 2 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 2 4 8 16 32 64 128
' EXPECT GLCD R 3 = 0
' EXPECT GLCD R 4 = 0
' EXPECT GLCD R 5 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 8 4 2 2 2 4 8 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
' EXPECT GLCD R 6 = 0
' EXPECT GLCD R 7 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 16 32 32 64 64 128 4 4
