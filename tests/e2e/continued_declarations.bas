' A DIM list goes on to the next line after a comma, as any list does: the items on the next line
' are declared with their own types (QA, _ / QB AS WORD used to leave QB undeclared, and a DIM
' before a continued one read its next line again from where the mark stood). A GOSUB's list
' goes on after its comma too (its last item was read from the mark's column on the next line).
DIM QA AS BYTE, _
    QB AS WORD, _
    QC AS DWORD
DIM QD AS WORD, QE[3] AS BYTE, _
    QF AS BYTE
DIM R AS BYTE
DIM R2 AS WORD
DIM P AS BYTE
DIM PW AS WORD
DIM RB AS BYTE
DIM RW AS WORD
DECLARE STACK_SIZE = 20
QA = 250
QB = 60000
QC = 100000
QD = QB + QA
QE[2] = 7
QF = QE[2] + 1
GOSUB GIVE [QA], _
      R
GOSUB GIVE2 [QB, _
      QA], R2
END
GIVE:
POP P
RB = P - 50
RETURN RB
GIVE2:
POP P
POP PW
RW = PW + P
RETURN RW
' EXPECT QA = 250
' EXPECT QB = 60000
' EXPECT QC = 100000
' EXPECT QD = 60250
' EXPECT QF = 8
' EXPECT R = 200
' EXPECT R2 = 60250
