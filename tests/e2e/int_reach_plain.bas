' The context of a handler outside the sections (plain CONTEXT SAVE ... CONTEXT RESTORE) is what its code reaches: subroutines placed outside the
' handler (GOSUB with an argument and a result, a plain GOSUB, CALL), a FOR whose limit is an
' expression and a SELECT on an expression that calls a subroutine in a CASE. TMR0 interrupts the
' main loop at any instruction while it multiplies and divides DWORDs, takes GOSUB results and
' counts through a SELECT on an expression, in the same work registers and temporaries the
' handler's code uses: every main result must be exact, and the handler's own too.
DIM N AS WORD
DIM B AS BYTE
DIM D AS DWORD
DIM Q AS DWORD
DIM R AS WORD
DIM MX AS WORD
DIM W2 AS WORD
DIM ACC AS DWORD
DIM BAD AS WORD
DIM TICKS AS WORD
DIM HB AS BYTE
DIM HK AS BYTE
DIM HS AS WORD
DIM HD AS DWORD
DIM HR AS WORD
DIM HX AS WORD
DIM HC AS WORD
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
    CALL HCOUNT
    HB = TICKS & 3
    FOR HK = 1 TO HB + 1 : NEXT
    SELECT HB + 1
    CASE 2
        GOSUB HCALC [WORD HB], HR
    CASE 4
        HS = HS + HK
    END SELECT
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
FOR N = 1 TO 600
    D = N * 100019
    Q = D / 100019
    IF Q <> N THEN BAD = BAD + 1
    GOSUB MSUB [N], R
    IF R <> N * 13 / 7 THEN BAD = BAD + 1
    B = N & 3
    SELECT B + 100
    CASE 100
        ACC = ACC + 10
    CASE 101
        ACC = ACC + 20
    CASE 102
        ACC = ACC + 30
    CASE 103
        ACC = ACC + 52
    END SELECT
    W2 = (N + B) * 3 + (B + 2) * 5
    IF W2 <> N * 3 + B * 8 + 10 THEN BAD = BAD + 1
NEXT
INTCON = 0
IF TICKS > 50 THEN MANY = 1
IF HC <> TICKS THEN HBAD = HBAD + 1
END

HCOUNT:
HC = HC + 1
RETURN
' EXPECT BAD = 0
' EXPECT ACC = 16800
' EXPECT HBAD = 0
' EXPECT MANY = 1
