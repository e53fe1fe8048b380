' A first program for the Tarvel18: variables, arithmetic, decisions and loops.
' Compile it: F9 in TarvelIDE, or tarvel first.bas in this file's folder (the HEX lands beside it)
DIM I AS BYTE
DIM SQUARES AS WORD
DIM EVENS AS BYTE
DIM TOTAL AS DWORD

SQUARES = 0
EVENS = 0
TOTAL = 1

' Add up the squares 1 to 10, count the even numbers among them.
FOR I = 1 TO 10
  SQUARES = SQUARES + I * I
  IF I // 2 = 0 THEN EVENS = EVENS + 1
NEXT

' Double a running total until it passes one million.
WHILE TOTAL < 1000000
  TOTAL = TOTAL * 2
WEND

END
' The e2e tests run this program too:
' EXPECT SQUARES = 385
' EXPECT EVENS = 5
' EXPECT TOTAL = 1048576
