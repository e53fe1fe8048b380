' SLEEP with interrupts due: the handlers of the interrupts that end the sleep run before the
' next statement, so an INTCON.7 = 0 right after SLEEP holds every later interrupt off. Both
' priorities: while GIEH is off both timers run out, then INTCON.7 = 1 makes both handlers due
' as the SLEEP comes. The chip runs the instruction after a Sleep before it branches to the
' handler: when that was the next statement's Bcf INTCON,7, the low handler ran after it and its
' return set GIEH again (G = 1, and timer 0 interrupted the code after it). In a random program
' timer 0 then broke into a one-wire reset, and the statement took its presence label with the
' DS18B20 on the line; the one-wire transfer below runs in that place.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module library libgpsim_extras
' E2E-GPSIM module load pullup pu
' E2E-GPSIM module load DS18B20 ds
' E2E-GPSIM node ow
' E2E-GPSIM attach ow portb0 ds.pin pu.pin
DECLARE WATCHDOG ON
ON_INTERRUPT GOTO HIGHH
ON_LOW_INTERRUPT LOWH
DIM HR AS BYTE
DIM LR AS BYTE
DIM HA AS BYTE
DIM LA AS BYTE
DIM G AS BYTE
DIM RAN AS BYTE
DIM SAME AS BYTE
DIM T1 AS BYTE
DIM T2 AS BYTE
DIM TH AS BYTE
DIM TL AS BYTE
DIM SEEN AS BYTE
GOTO MAIN
INT_SUB_START
HIGHH:
CONTEXT SAVE
HR = HR + 1
INTCON.2 = 0
CONTEXT RESTORE
HIGH_INT_SUB_END
LOW_INT_SUB_START
LOWH:
CONTEXT SAVE
LR = LR + 1
PIR1.0 = 0
CONTEXT RESTORE
LOW_INT_SUB_END
MAIN:
HR = 0
LR = 0
RAN = 0
SAME = 0
SEEN = 0
RCON.7 = 1                    ' two priorities
INTCON2.2 = 1                 ' timer 0: high
IPR1.0 = 0                    ' timer 1: low
PIR1.0 = 0
PIE1.0 = 1
T1CON = %00000001             ' timer 1 on, 1:1: runs out every 4.1 ms
T0CON = %11000100             ' timer 0 on, 8 bits, 1:32: every 512 us
INTCON = %01100000            ' GIEL and TMR0IE, GIEH off: both timers' interrupts wait
DELAYMS 5
INTCON.7 = 1                  ' both handlers are due
SLEEP
INTCON.7 = 0                  ' none from here on
G = INTCON.7
HA = HR
LA = LR
OWOUT PORTB.0, 1, NODEV, [$CC, $4E, 63, 17, 127]
OWOUT PORTB.0, 1, NODEV, [$CC, $BE]
OWIN PORTB.0, 0, [T1, T2, TH, TL]
SEEN = 1
NODEV:
DELAYMS 10                    ' both timers run out again, with GIEH off
IF HR > 0 AND LR > 0 THEN RAN = 1
IF HR = HA AND LR = LA THEN SAME = 1
INTCON = 0
STOP
' EXPECT G = 0
' EXPECT RAN = 1
' EXPECT SAME = 1
' EXPECT SEEN = 1
' EXPECT TH = 63
' EXPECT TL = 17
' EXPECT SLEEPS = 1
