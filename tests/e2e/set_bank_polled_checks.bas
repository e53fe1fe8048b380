' SET_BANK with the polled interrupt on: the compiler puts a check before every "@" line, and the
' check selected bank 0 for the handler and left it, so "@ movwf FAR_BYTE" after a SET_BANK (or
' after a macro whose body ends in SET_BANK) wrote address 0 instead. The check now selects the
' bank again after it: the tracked one, or, after an "@" line, the one SET_BANK gave the lines.
' The handler runs once, at the first check after GIE is cleared; every other check finds no
' interrupt (GIE is set from the start). Guard bytes stand before and after every variable the "@" lines could reach.
DIM G0 AS BYTE AT $00
DIM A0 AS BYTE AT $01
DIM G1 AS BYTE AT $02
DIM R AS BYTE AT $03
DIM TICKS AS BYTE AT $04
DIM G4 AS BYTE AT $1FF
DIM FAR_BYTE AS BYTE AT $200
DIM G5 AS BYTE AT $201
DIM FAR2 AS BYTE AT $202
DIM G6 AS BYTE AT $203

PICKFAR MACRO
  SET_BANK FAR_BYTE
ENDM

ON INTERRUPT GOTO HANDLER
INTCON.7 = 1
G0 = 11 : A0 = 0 : G1 = 12 : G4 = 14 : G5 = 15 : G6 = 16 : FAR_BYTE = 0 : FAR2 = 0 : TICKS = 0
' after SET_BANK itself, three "@" lines with a check before each
SET_BANK FAR_BYTE
@ movlw 52
@ movwf FAR_BYTE
@ incf FAR_BYTE, F
RESET_BANK
' after a macro that leaves the bank selected
PICKFAR
@ movlw 77
@ movwf FAR2
RESET_BANK
' the handler runs at the next check, between BASIC statements
INTCON.7 = 0
R = FAR_BYTE + FAR2
SET_BANK FAR2
@ incf FAR2, F
RESET_BANK
GOTO FINISH
DISABLE
HANDLER:
  TICKS = TICKS + 1
  INTCON.7 = 1                 ' gpsim's Retfie leaves GIE as it was
  RESUME
ENABLE
FINISH:
' EXPECT G0 = 11
' EXPECT A0 = 0
' EXPECT G1 = 12
' EXPECT G4 = 14
' EXPECT G5 = 15
' EXPECT G6 = 16
' EXPECT FAR_BYTE = 53
' EXPECT FAR2 = 78
' EXPECT R = 130
' EXPECT TICKS = 1
