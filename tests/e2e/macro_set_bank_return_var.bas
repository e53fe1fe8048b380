' A value macro without a type selects RETURN_VAR's bank itself (SET_BANK RETURN_VAR) and is used
' twice: RETURN_VAR is an assembler variable given anew before each use, BV1 in bank 4 at the first
' and a temporary in the access bank at the second (AB1[0] is outside it). The code verifier reads
' each use with the value RETURN_VAR has there; when it gave RETURN_VAR its last value at every
' use, it reported a bank fault in this code, whose values are right.
DIM BV1 AS BYTE AT $400
DIM BV2 AS BYTE
DIM AB1[4] AS BYTE AT $2F0

TWICEB MACRO X
  LOADPARAMETER PRM_1, BYTE, X, RETURN_VAR
  SET_BANK RETURN_VAR
  @ movf RETURN_VAR, W
  @ addwf RETURN_VAR, F
ENDM

BV2 = 5
BV1 = TWICEB BV2 + 27
AB1[0] = TWICEB BV2 + 10
END
' EXPECT BV1 = 64
' EXPECT AB1[0] = 30
' EXPECT BV2 = 5
