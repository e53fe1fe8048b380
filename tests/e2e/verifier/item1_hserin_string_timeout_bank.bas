' HSERIN of a STRING with a time-out, the variables in bank 2: the carriage-return path reaches the
' label after the loop with bank 0, the loop's path with bank 2, and GOT is written through the
' bank the loop's path left (issue 98, item 1). Before the mend the verifier found
' "bank: GOT is in bank 2, and the bank here is not known" at levels 0 to 3.
' VERIFIER FINDS NOTHING
DIM PAD1[250] AS BYTE
DIM PAD2[250] AS BYTE
DIM QNAME AS STRING * 10
DIM GOT AS BYTE
GOT = 0
HSERIN 200, NOQ, [QNAME]
GOT = 1
NOQ:
STOP
