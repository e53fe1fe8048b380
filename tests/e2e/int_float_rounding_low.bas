' A low-priority handler (LOW_INT_SUB_START ... LOW_INT_SUB_END, TMR0 of low priority) stores a
' FLOAT into a WORD while TMR0 interrupts the main loop at any instruction of every FLOAT function,
' each of which holds the rounding for its own steps (EXP clears it, SQR, LOG, LOG10 and the sine
' core set it). The handler rounds 2.5 to 3 while the program rounds, and cuts it to 2 after
' FLOAT_ROUNDING OFF; every function gives the main loop the value it gave with the interrupts off.
DIM HF AS FLOAT
DIM HW AS WORD
DIM HBAD AS WORD
DIM HRUNS AS WORD
DIM PHASE AS BYTE
DIM X AS FLOAT
DIM Y AS FLOAT
DIM R AS FLOAT
DIM REF[12] AS WORD
DIM K AS BYTE
DIM I AS BYTE
DIM MBAD AS WORD
DIM MW AS WORD
DIM CUTS AS WORD
DIM MANY AS BYTE
ON_LOW_INTERRUPT GOTO ISR
T0CON = 0
HF = 2.5
GOTO MAIN

LOW_INT_SUB_START
ISR:
CONTEXT SAVE
IF INTCON.2 = 1 THEN
    HRUNS = HRUNS + 1
    HW = HF
    IF PHASE = 0 THEN
        IF HW <> 3 THEN HBAD = HBAD + 1
    ELSE
        IF HW <> 2 THEN HBAD = HBAD + 1
    ENDIF
    INTCON.2 = 0
ENDIF
CONTEXT RESTORE
LOW_INT_SUB_END

' R = function K of X (and Y for POW); MW = R * 4.5 into a WORD, rounded or cut by the setting.
FUNCS:
    SELECT K
    CASE 0 : R = SQR(X)
    CASE 1 : R = EXP(X)
    CASE 2 : R = LOG(X)
    CASE 3 : R = LOG10(X)
    CASE 4 : R = SIN(X)
    CASE 5 : R = COS(X)
    CASE 6 : R = TAN(X)
    CASE 7 : R = ATAN(X)
    CASE 8 : R = ASIN(Y)
    CASE 9 : R = ACOS(Y)
    CASE 10 : R = POW(X, Y)
    CASE ELSE : R = X * Y
    END SELECT
    R = R * 1000.0
    MW = R
    RETURN

ALLFUNCS:
    FOR K = 0 TO 11
        GOSUB FUNCS
        IF INTCON.7 = 0 THEN
            REF[K] = MW
        ELSE
            IF REF[K] <> MW THEN MBAD = MBAD + 1
        ENDIF
    NEXT
    RETURN

MAIN:
RCON.7 = 1
INTCON2.2 = 0
X = 2.7
Y = 0.37
FOR PHASE = 0 TO 1
    IF PHASE = 1 THEN FLOAT_ROUNDING OFF
    INTCON = 0
    GOSUB ALLFUNCS
    ' TMR0 on, 8 bits, prescaler 1:2: an interrupt every 512 cycles, anywhere in the loop.
    T0CON = %11000000
    INTCON = %11100000
    FOR I = 1 TO 12
        GOSUB ALLFUNCS
    NEXT
    INTCON = 0
    T0CON = 0
NEXT
IF HRUNS > 1000 THEN MANY = 1
END
' EXPECT HBAD = 0
' EXPECT MBAD = 0
' EXPECT MANY = 1
