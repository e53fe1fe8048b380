' A FOR with an expression limit in a handler: its limit's temporary joined the handler's list
' after CONTEXT SAVE was written from the shorter one, while CONTEXT RESTORE was written from the
' longer one, so each later work register came back from its neighbour's slot (KVP#VAR0, which
' the main loop's SELECT holds, from KVP#VAR0H's) and the last from beyond the context area. The
' save and the restore are now written from one list; the hand change takes the save of KVP#VAR0
' out, so its restore reads a slot nothing wrote.
' VERIFIER FINDS NOTHING
' HAND CHANGE DELETES /^MOVFF KVP#VAR0,\d+$/ FINDS interrupt AT LEVELS 0 1 2 3: returns with KVP#VAR0 given the value the byte at
DIM HB AS BYTE
DIM HK AS BYTE
DIM HC AS BYTE
DIM B AS BYTE
DIM ACC AS WORD
DIM I AS WORD
ON_INTERRUPT GOTO HANDLER
GOTO MAIN
HIGH_INT_SUB_START
HANDLER:
CONTEXT SAVE
IF INTCON.2 = 1 THEN
  HB = 3
  SELECT HB + 1
    CASE 4 : HC = HC + 1
  ENDSELECT
  FOR HK = 1 TO HB + 1 : NEXT
  INTCON.2 = 0
ENDIF
CONTEXT RESTORE
HIGH_INT_SUB_END
MAIN:
T0CON = %11000000
INTCON = %10100000
ACC = 0
FOR I = 1 TO 200
  B = I // 4
  SELECT B + 100
    CASE 100 : ACC = ACC + 10
    CASE 101 : ACC = ACC + 20
    CASE 102 : ACC = ACC + 30
    CASE 103 : ACC = ACC + 52
  ENDSELECT
NEXT
INTCON.7 = 0
END
' EXPECT ACC = 5600
