' A polled handler (ON INTERRUPT ... RESUME) whose code reaches FLOAT sums and products, DWORD
' products and quotients, a GOSUB with an argument and a result and a string's digits: the check
' routine's copies of those work registers fill more than the access RAM leaves beside the
' program's own. The program clears GIE itself (gpsim's way to raise the polled interrupt) between
' a product and its DIV32 and in the middle of its FLOAT and DWORD work: every main result must be
' exact, and the handler's own too.
DIM N AS WORD
DIM A AS WORD
DIM K AS WORD
DIM D AS DWORD
DIM Q AS DWORD
DIM R AS WORD
DIM MX AS WORD
DIM F AS FLOAT
DIM G AS FLOAT
DIM BAD AS WORD
DIM TICKS AS WORD
DIM HD AS DWORD
DIM HR AS WORD
DIM HX AS WORD
DIM HF AS FLOAT
DIM HG AS FLOAT
DIM HS AS STRING * 8
DIM HBAD AS WORD
DIM HK AS BYTE
DIM HN AS BYTE
DECLARE STACK_SIZE = 24
ON INTERRUPT GOTO HANDLER
GOTO MAIN
DISABLE
HANDLER:
TICKS = TICKS + 1
GOSUB HSUB
GOSUB HCALC [TICKS], HR
IF HR <> TICKS * 7 / 3 THEN HBAD = HBAD + 1
HF = TICKS
HG = HF * 2.5 + 0.25
HX = HG * 4.0
IF HX <> TICKS * 10 + 1 THEN HBAD = HBAD + 1
HS = STR$(DEC TICKS)
IF HS[0] = 0 THEN HBAD = HBAD + 1
HX = (TICKS + 1) * 3 + (TICKS + 2) * 5
IF HX <> TICKS * 8 + 13 THEN HBAD = HBAD + 1
HN = 0
FOR HK = 1 TO (TICKS & 3) + 1
    HN = HN + 1
NEXT
IF HN <> (TICKS & 3) + 1 THEN HBAD = HBAD + 1
SELECT HN + 1
CASE 3
    GOSUB HCALC [WORD HN], HR
    IF HR <> 4 THEN HBAD = HBAD + 1
CASE 5
    HN = 0
END SELECT
INTCON.7 = 1
RESUME

HSUB:
HD = TICKS * 100003
HD = HD / 77
RETURN

HCALC:
POP HX
RETURN HX * 7 / 3
ENABLE

MSUB:
POP MX
RETURN MX * 13 / 7

MAIN:
A = 1000
FOR N = 1 TO 200
    K = A * 300
    INTCON.7 = 0
    K = DIV32 7
    IF K <> 42857 THEN BAD = BAD + 1
    D = N * 100019
    INTCON.7 = 0
    Q = D / 100019
    IF Q <> N THEN BAD = BAD + 1
    GOSUB MSUB [N], R
    IF R <> N * 13 / 7 THEN BAD = BAD + 1
    F = N
    G = F * 1.5 + 0.25
    INTCON.7 = 0
    MX = G * 4.0
    IF MX <> N * 6 + 1 THEN BAD = BAD + 1
NEXT
DISABLE
END
' EXPECT BAD = 0
' EXPECT HBAD = 0
' EXPECT TICKS = 600
