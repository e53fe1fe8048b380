' Polled form: a macro defined after ON INTERRUPT and outside DISABLE ... ENABLE, used both in
' the handler and in the main program. In the handler no check stands (it is between DISABLE
' and ENABLE), so the body runs there without one: a check would find the interrupt still
' pending and start the handler again inside itself. In the main program the same body has a
' check before each of its statements, so an interrupt raised inside it runs the handler at the
' body's next statement.
DIM HC AS BYTE
DIM HW AS WORD
DIM MC AS BYTE
DIM AT AS BYTE
DIM SEEN AS BYTE
DIM I AS BYTE
DIM RUNS AS BYTE
ON INTERRUPT GOTO HANDLER
GOTO MAIN
COUNTM MACRO
HC = HC + 1
HW = HW + 10
ENDM
RAISEM MACRO
INTCON.7 = 0
AT = RUNS
MC = MC + 1
ENDM
DISABLE
HANDLER:
RUNS = RUNS + 1
COUNTM
INTCON.7 = 1
RESUME
ENABLE
MAIN:
FOR I = 1 TO 5
  INTCON.7 = 0
  COUNTM
NEXT
FOR I = 1 TO 3
  RAISEM
  SEEN = SEEN + AT
NEXT
END
' Five runs from the first loop, three from RAISEM (each seen by the statement after the raise).
' EXPECT RUNS = 8
' EXPECT HC = 13
' EXPECT HW = 130
' EXPECT MC = 3
' EXPECT SEEN = 21
