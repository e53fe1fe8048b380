' KEYBOARD_IN against a keyboard's frames, clock on RA4 and data on RC5, put there by two
' pulsegens 300 us after each statement's label: a start bit (0), the byte least significant
' first, odd parity, a stop bit (1); each bit on the data line 20 us before the clock falls,
' the clock low for 40 us, 80 us a bit. The byte goes into BYTE and WORD targets.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pulsegen pga4
' E2E-GPSIM node nra4
' E2E-GPSIM attach nra4 porta4 pga4.pin
' E2E-GPSIM pga4.initial = 5.0
' E2E-GPSIM module load pulsegen pgc5
' E2E-GPSIM node nrc5
' E2E-GPSIM attach nrc5 portc5 pgc5.pin
' E2E-GPSIM pgc5.initial = 0
' E2E-GPSIM break e {C1}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 5120
' E2E-GPSIM pga4.set = cycles + 5760
' E2E-GPSIM pga4.clear = cycles + 6400
' E2E-GPSIM pga4.set = cycles + 7040
' E2E-GPSIM pga4.clear = cycles + 7680
' E2E-GPSIM pga4.set = cycles + 8320
' E2E-GPSIM pga4.clear = cycles + 8960
' E2E-GPSIM pga4.set = cycles + 9600
' E2E-GPSIM pga4.clear = cycles + 10240
' E2E-GPSIM pga4.set = cycles + 10880
' E2E-GPSIM pga4.clear = cycles + 11520
' E2E-GPSIM pga4.set = cycles + 12160
' E2E-GPSIM pga4.clear = cycles + 12800
' E2E-GPSIM pga4.set = cycles + 13440
' E2E-GPSIM pga4.clear = cycles + 14080
' E2E-GPSIM pga4.set = cycles + 14720
' E2E-GPSIM pga4.clear = cycles + 15360
' E2E-GPSIM pga4.set = cycles + 16000
' E2E-GPSIM pga4.clear = cycles + 16640
' E2E-GPSIM pga4.set = cycles + 17280
' E2E-GPSIM pga4.clear = cycles + 17920
' E2E-GPSIM pga4.set = cycles + 18560
' E2E-GPSIM pgc5.set = cycles + 8640
' E2E-GPSIM pgc5.clear = cycles + 12480
' E2E-GPSIM pgc5.set = cycles + 17600
' E2E-GPSIM pgc5.clear = cycles + 18880
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C2}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 5120
' E2E-GPSIM pga4.set = cycles + 5760
' E2E-GPSIM pga4.clear = cycles + 6400
' E2E-GPSIM pga4.set = cycles + 7040
' E2E-GPSIM pga4.clear = cycles + 7680
' E2E-GPSIM pga4.set = cycles + 8320
' E2E-GPSIM pga4.clear = cycles + 8960
' E2E-GPSIM pga4.set = cycles + 9600
' E2E-GPSIM pga4.clear = cycles + 10240
' E2E-GPSIM pga4.set = cycles + 10880
' E2E-GPSIM pga4.clear = cycles + 11520
' E2E-GPSIM pga4.set = cycles + 12160
' E2E-GPSIM pga4.clear = cycles + 12800
' E2E-GPSIM pga4.set = cycles + 13440
' E2E-GPSIM pga4.clear = cycles + 14080
' E2E-GPSIM pga4.set = cycles + 14720
' E2E-GPSIM pga4.clear = cycles + 15360
' E2E-GPSIM pga4.set = cycles + 16000
' E2E-GPSIM pga4.clear = cycles + 16640
' E2E-GPSIM pga4.set = cycles + 17280
' E2E-GPSIM pga4.clear = cycles + 17920
' E2E-GPSIM pga4.set = cycles + 18560
' E2E-GPSIM pgc5.set = cycles + 11200
' E2E-GPSIM pgc5.clear = cycles + 18880
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C3}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 5120
' E2E-GPSIM pga4.set = cycles + 5760
' E2E-GPSIM pga4.clear = cycles + 6400
' E2E-GPSIM pga4.set = cycles + 7040
' E2E-GPSIM pga4.clear = cycles + 7680
' E2E-GPSIM pga4.set = cycles + 8320
' E2E-GPSIM pga4.clear = cycles + 8960
' E2E-GPSIM pga4.set = cycles + 9600
' E2E-GPSIM pga4.clear = cycles + 10240
' E2E-GPSIM pga4.set = cycles + 10880
' E2E-GPSIM pga4.clear = cycles + 11520
' E2E-GPSIM pga4.set = cycles + 12160
' E2E-GPSIM pga4.clear = cycles + 12800
' E2E-GPSIM pga4.set = cycles + 13440
' E2E-GPSIM pga4.clear = cycles + 14080
' E2E-GPSIM pga4.set = cycles + 14720
' E2E-GPSIM pga4.clear = cycles + 15360
' E2E-GPSIM pga4.set = cycles + 16000
' E2E-GPSIM pga4.clear = cycles + 16640
' E2E-GPSIM pga4.set = cycles + 17280
' E2E-GPSIM pga4.clear = cycles + 17920
' E2E-GPSIM pga4.set = cycles + 18560
' E2E-GPSIM pgc5.set = cycles + 16320
' E2E-GPSIM pgc5.clear = cycles + 18880
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C4}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 5120
' E2E-GPSIM pga4.set = cycles + 5760
' E2E-GPSIM pga4.clear = cycles + 6400
' E2E-GPSIM pga4.set = cycles + 7040
' E2E-GPSIM pga4.clear = cycles + 7680
' E2E-GPSIM pga4.set = cycles + 8320
' E2E-GPSIM pga4.clear = cycles + 8960
' E2E-GPSIM pga4.set = cycles + 9600
' E2E-GPSIM pga4.clear = cycles + 10240
' E2E-GPSIM pga4.set = cycles + 10880
' E2E-GPSIM pga4.clear = cycles + 11520
' E2E-GPSIM pga4.set = cycles + 12160
' E2E-GPSIM pga4.clear = cycles + 12800
' E2E-GPSIM pga4.set = cycles + 13440
' E2E-GPSIM pga4.clear = cycles + 14080
' E2E-GPSIM pga4.set = cycles + 14720
' E2E-GPSIM pga4.clear = cycles + 15360
' E2E-GPSIM pga4.set = cycles + 16000
' E2E-GPSIM pga4.clear = cycles + 16640
' E2E-GPSIM pga4.set = cycles + 17280
' E2E-GPSIM pga4.clear = cycles + 17920
' E2E-GPSIM pga4.set = cycles + 18560
' E2E-GPSIM pgc5.set = cycles + 6080
' E2E-GPSIM pgc5.clear = cycles + 18880
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C5}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 5120
' E2E-GPSIM pga4.set = cycles + 5760
' E2E-GPSIM pga4.clear = cycles + 6400
' E2E-GPSIM pga4.set = cycles + 7040
' E2E-GPSIM pga4.clear = cycles + 7680
' E2E-GPSIM pga4.set = cycles + 8320
' E2E-GPSIM pga4.clear = cycles + 8960
' E2E-GPSIM pga4.set = cycles + 9600
' E2E-GPSIM pga4.clear = cycles + 10240
' E2E-GPSIM pga4.set = cycles + 10880
' E2E-GPSIM pga4.clear = cycles + 11520
' E2E-GPSIM pga4.set = cycles + 12160
' E2E-GPSIM pga4.clear = cycles + 12800
' E2E-GPSIM pga4.set = cycles + 13440
' E2E-GPSIM pga4.clear = cycles + 14080
' E2E-GPSIM pga4.set = cycles + 14720
' E2E-GPSIM pga4.clear = cycles + 15360
' E2E-GPSIM pga4.set = cycles + 16000
' E2E-GPSIM pga4.clear = cycles + 16640
' E2E-GPSIM pga4.set = cycles + 17280
' E2E-GPSIM pga4.clear = cycles + 17920
' E2E-GPSIM pga4.set = cycles + 18560
' E2E-GPSIM pgc5.set = cycles + 7360
' E2E-GPSIM pgc5.clear = cycles + 8640
' E2E-GPSIM pgc5.set = cycles + 9920
' E2E-GPSIM pgc5.clear = cycles + 12480
' E2E-GPSIM pgc5.set = cycles + 13760
' E2E-GPSIM pgc5.clear = cycles + 15040
' E2E-GPSIM pgc5.set = cycles + 16320
' E2E-GPSIM pgc5.clear = cycles + 18880
' E2E-GPSIM clear 0
' E2E-CYCLES 30000000
DECLARE KEYBOARD_CLK_PIN PORTA.4
DECLARE KEYBOARD_DTA_PIN PORTC.5
DIM G0 AS WORD
DIM AB[6] AS BYTE
DIM G1 AS WORD
DIM G2 AS WORD
DIM AW[4] AS WORD AT $2F8
DIM G3 AS WORD AT $300
DIM FB AS BYTE AT $1FF
DIM FW AS WORD AT $3FF
DIM IX AS BYTE
DIM K AS BYTE
DIM Z AS BYTE
G0 = $A55A : G1 = $B66B : G2 = $C77C : G3 = $D88D
FOR K = 0 TO 5 : AB[K] = K + 100 : NEXT
FOR K = 0 TO 3 : AW[K] = K + 1000 : NEXT
FB = 7 : FW = 7
C1:
FB = KEYBOARD_IN
DELAYMS 1
C2:
IX = 2 : FW = KEYBOARD_IN : Z = 5
DELAYMS 1
C3:
AW[IX] = KEYBOARD_IN
DELAYMS 1
C4:
IX = 3 : AB[IX] = KEYBOARD_IN
DELAYMS 1
C5:
AB[5] = KEYBOARD_IN
DELAYMS 1
END
' EXPECT G0 = $A55A
' EXPECT G1 = $B66B
' EXPECT G2 = $C77C
' EXPECT G3 = $D88D
' EXPECT FB = 28
' EXPECT FW = 240
' EXPECT Z = 5
' EXPECT AW[2] = 0
' EXPECT AB[3] = 255
' EXPECT AB[5] = 90
' EXPECT AB[0] = 100
' EXPECT AB[1] = 101
' EXPECT AB[2] = 102
' EXPECT AB[4] = 104
' EXPECT AW[0] = 1000
' EXPECT AW[1] = 1001
' EXPECT AW[3] = 1003
' EXPECT IX = 3
