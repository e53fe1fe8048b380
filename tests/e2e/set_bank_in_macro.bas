' SET_BANK in a body declared with MACRO: the body ends in the bank it leaves selected (not in
' bank 0), and each call knows that bank after it, so "@" lines after the call reach the variable
' SET_BANK named and the next BASIC statement selects its own bank. The body used to end with
' Movlb 0: "@ movwf FAR_BYTE" after the call wrote address 0, another variable. The forms: a body
' of SET_BANK alone (used twice), SET_BANK then RESET_BANK, SET_BANK then a BASIC statement on a
' bank 1 variable, a body with parameters, a value macro, a call inside IF, and a MACRO- body.
' Guard bytes stand before and after every variable the "@" lines could reach.
DIM G0 AS BYTE AT $00
DIM A0 AS BYTE AT $01
DIM G1 AS BYTE AT $02
DIM B0V AS BYTE AT $80
DIM G2 AS BYTE AT $81
DIM MIDV AS BYTE AT $100
DIM G3 AS BYTE AT $101
DIM G4 AS BYTE AT $1FF
DIM FAR_BYTE AS BYTE AT $200
DIM G5 AS BYTE AT $201
DIM FAR2 AS BYTE AT $202
DIM G6 AS BYTE AT $203
DIM R AS BYTE AT $03
DIM N AS BYTE AT $04

PICKFAR MACRO
  SET_BANK FAR_BYTE
ENDM

PICKANDBACK MACRO
  SET_BANK FAR_BYTE
  @ movlw 44
  @ movwf FAR2
  RESET_BANK
ENDM

PICKTHENMID MACRO
  SET_BANK FAR_BYTE
  @ incf FAR_BYTE, F
  MIDV = MIDV + 1
ENDM

ADDFAR MACRO K
  SET_BANK FAR_BYTE
  @ movlw K
  @ addwf FAR_BYTE, F
ENDM

FARVALUE MACRO K \ BYTE
  SET_BANK FAR_BYTE
  @ movf FAR_BYTE, W
  @ addlw K
  @ movff WREG, RETURN_VAR
ENDM

LOOSE MACRO-
  SET_BANK FAR2
ENDM

G0 = 10 : G1 = 11 : G2 = 12 : G3 = 13 : G4 = 14 : G5 = 15 : G6 = 16
A0 = 1 : B0V = 2 : MIDV = 3 : FAR_BYTE = 0 : FAR2 = 0 : N = 0

PICKFAR
@ movlw 7
@ movwf FAR_BYTE
B0V = B0V + 1                 ' 3: the statement selects bank 0 itself
PICKFAR
@ incf FAR_BYTE, F           ' 8
MIDV = MIDV + 1               ' 4
PICKANDBACK                   ' FAR2 = 44, ends in bank 0
A0 = A0 + 1                   ' 2
B0V = B0V + 1                 ' 4
PICKTHENMID                   ' FAR_BYTE 9, MIDV 5, ends in bank 1
B0V = B0V + 1                 ' 5
ADDFAR 10                     ' FAR_BYTE 19
@ incf FAR_BYTE, F           ' 20
R = FARVALUE 5                ' 25
@ incf FAR_BYTE, F           ' 21
IF A0 = 2 THEN
  PICKFAR
  @ incf FAR_BYTE, F         ' 22
ENDIF
B0V = B0V + 1                 ' 6
LOOSE
@ incf FAR2, F               ' 45
N = N + 1                     ' 1
RESET_BANK
' EXPECT FAR_BYTE = 22
' EXPECT FAR2 = 45
' EXPECT R = 25
' EXPECT A0 = 2
' EXPECT B0V = 6
' EXPECT MIDV = 5
' EXPECT N = 1
' EXPECT G0 = 10
' EXPECT G1 = 11
' EXPECT G2 = 12
' EXPECT G3 = 13
' EXPECT G4 = 14
' EXPECT G5 = 15
' EXPECT G6 = 16
