' A handler outside the sections (plain CONTEXT SAVE ... CONTEXT RESTORE) whose code reaches
' FLOAT sums and products, DWORD products and quotients, a GOSUB with an argument and a result
' and a string's digits: its copies of those work registers fill more than the access RAM
' leaves beside the program's own. TMR0 interrupts the main loop at any instruction while it
' works in the same registers: every main result must be exact, and the handler's own too.
DIM N AS WORD
DIM B AS BYTE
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
DIM MANY AS BYTE
DECLARE STACK_SIZE = 24
ON_INTERRUPT GOTO ISR
T0CON = 0
GOTO MAIN

ISR:
CONTEXT SAVE
IF INTCON.2 = 1 THEN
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
    INTCON.2 = 0
ENDIF
CONTEXT RESTORE

HSUB:
HD = TICKS * 100003
HD = HD / 77
RETURN

HCALC:
POP HX
RETURN HX * 7 / 3

MSUB:
POP MX
RETURN MX * 13 / 7

MAIN:
INTCON = %10100000
' TMR0 on, 8 bits, prescaler 1:16: an interrupt every 4096 cycles, anywhere in the loop.
T0CON = %11000011
FOR N = 1 TO 400
    D = N * 100019
    Q = D / 100019
    IF Q <> N THEN BAD = BAD + 1
    GOSUB MSUB [N], R
    IF R <> N * 13 / 7 THEN BAD = BAD + 1
    F = N
    G = F * 1.5 + 0.25
    MX = G * 4.0
    IF MX <> N * 6 + 1 THEN BAD = BAD + 1
NEXT
INTCON = 0
IF TICKS > 20 THEN MANY = 1
END
' EXPECT BAD = 0
' EXPECT HBAD = 0
' EXPECT MANY = 1
