' HSERIN of a STRING with a time-out, the variables in bank 2: the carriage-return path reaches the
' label after the loop with bank 0, the loop's path with bank 2, and GOT is written through the
' bank the loop's path left (issue 98, item 1).
' VERIFIER FINDS bank AT LEVELS 0 1 2 3: MOVWF GOT): bank: GOT is in bank 2, and the bank here is not known
DIM PAD1[250] AS BYTE
DIM PAD2[250] AS BYTE
DIM QNAME AS STRING * 10
DIM GOT AS BYTE
GOT = 0
HSERIN 200, NOQ, [QNAME]
GOT = 1
NOQ:
STOP
