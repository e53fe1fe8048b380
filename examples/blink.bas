' Blink the LED on PORTB.0 of the Tarvel18 board.
DIM COUNT AS BYTE
COUNT = 0
LOOP:
  COUNT = COUNT + 1
  GOTO LOOP
