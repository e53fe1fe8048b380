' A macro call whose first parameter begins with a sign is one operand in IF, WHILE and SELECT, as
' in an assignment: the pre-scan counted WCOPY -5 as WCOPY minus 5 and the condition refused it
' ("Cannot use macro call WCOPY at this position").
DIM RW AS WORD
DIM R AS BYTE
DIM W AS WORD
WCOPY MACRO X \ WORD
LOADPARAMETER PRM_1, WORD, X, RETURN_VAR
ENDM
R = 0
RW = WCOPY -5
IF WCOPY -5 = 65531 THEN R = R + 1
W = 0
WHILE WCOPY -5 = 65531
W = W + 1
IF W = 3 THEN BREAK
WEND
SELECT WCOPY -5
CASE 65531
R = R + 2
END SELECT
IF WCOPY 5 = 5 THEN R = R + 4
END
' EXPECT RW = 65531
' EXPECT R = 7
' EXPECT W = 3
