' A counter on a character LCD.
'
' An HD44780-type display (16 x 2) is wired in 4-bit mode, the usual way on the board: data lines
' D4-D7 on RB4-RB7, RS on RB2 and EN on RB3. Those are the compiler's defaults, so no DECLARE is
' needed; LCD_DTPIN, LCD_RSPIN, LCD_ENPIN and LCD_LINES change them.
'
' PRINT sends text and numbers to the display; the first PRINT also initialises it. AT line,
' column places the cursor (line 1, column 1 is the top left). DEC prints a number in decimal,
' DEC3 with exactly three digits.
'
' E2E-CYCLES 60000000
DIM TALLY AS WORD

CLS                                     ' clear the display, cursor home
PRINT "Tarvel18 counts"
FOR TALLY = 0 TO 12
  PRINT AT 2, 1, "Count: ", DEC3 TALLY  ' line 2 shows 000, 001, ... 012
  DELAYMS 100
NEXT
END

' The test decodes what was sent to the display from the pins: the last thing written is "012"
' (the ASCII codes $30 $31 $32, each sent as two nibbles, after the line-2 cursor instruction $C0
' and "Count: ").
' EXPECT TALLY = 13
' EXPECT LCD4 = ... IC I0 D4 D3 D6 DF D7 D5 D6 DE D7 D4 D3 DA D2 D0 D3 D0 D3 D1 D3 D2
