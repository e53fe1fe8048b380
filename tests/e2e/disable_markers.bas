' "#DISABLE" hands routines to the program's own assembler: the library writes each one's
' "NAME#REQ = 1" marker (with its pin settings) instead of the routine, and the program supplies
' the routine. SONYIN and RC5IN used to leave a program that never assembled: the library header's
' "#define SONYIN#REQ 1" turned the marker into "1 = 1" ("Parser error: syntax error"). DELAYUS
' writes its marker whether or not anything in the program delays (it used to be left out then).
' SIN, COS and RANDOM are handed over the same way: their markers "SIN#REQ = 1", "COS#REQ = 1" and
' "RANDOM#REQ = 1" stand in place of "sin", "cos" and "rn@dm", which the program supplies (the
' library used to write its own as well, a second label for each).
DECLARE SONYIN_PIN PORTB.4
DECLARE RC5IN_PIN PORTA.2
DECLARE RC5IN_EXTENDED = ON
#DISABLE SONYIN, RC5IN, XIN, DELAYUS
#DISABLE SIN, COS, RANDOM
DIM SONY AS WORD
DIM RC5 AS WORD
DIM MARKS AS BYTE
DIM MARKS2 AS BYTE
DIM X AS BYTE
DIM SI AS BYTE
DIM CO AS BYTE
DIM RN AS WORD
SONY = SONYIN
RC5 = RC5IN
X = 10
SI = ISIN X
CO = ICOS X
RN = RANDOM
' The markers the include file would read, one bit each.
ASM
  movlw DELAYUS#REQ + 2 * XIN#REQ + 4 * SONYIN#REQ + 8 * RC5IN#REQ + 16 * RC5IN#EXTENDED#REQ
  movwf MARKS, 0
  movlw SIN#REQ + 2 * COS#REQ + 4 * RANDOM#REQ
  movwf MARKS2, 0
ENDASM
END
' The program's own decoders: the pins the markers name, as the include file would read them.
ASM
sny@in
  movlw SONYIN#PIN
  movwf PP0, 0
  movlw low SONYIN#PORT
  movwf PP0H, 0
  movf PP0, W, 0
  return
rc5@in
  movlw RC5IN#PIN + 100
  movwf PP0, 0
  movlw low RC5IN#PORT
  movwf PP0H, 0
  bcf STATUS, C, 0
  movf PP0, W, 0
  return
sin
  addlw 1
  return
cos
  addlw 2
  return
rn@dm
  movlw 0x12
  movff WREG, KVP#RNDH
  movlw 0x34
  movff WREG, KVP#RND
  return
ENDASM
' EXPECT SONY = $8104
' EXPECT RC5 = $8066
' EXPECT MARKS = 31
' EXPECT MARKS2 = 7
' EXPECT SI = 11
' EXPECT CO = 12
' EXPECT RN = $1234
