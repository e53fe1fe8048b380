' RC5IN with DECLARE RC5IN_EXTENDED ON, against RC5 frames on RA4 as in rc5in.bas: the second
' start bit is the command's seventh bit, inverted, so a frame with it 0 gives the command + 64
' (the address in the high byte of a WORD). The setting used to change nothing: the frame with
' address 5 and command 35 gave 1315 with either second start bit (now 1379 when it is 0). A
' second start bit with equal halves is a faulty frame (65535).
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
' E2E-GPSIM pga4.clear = cycles + 1
' E2E-GPSIM pga4.set = cycles + 14225
' E2E-GPSIM pga4.clear = cycles + 28449
' E2E-GPSIM pga4.set = cycles + 42673
' E2E-GPSIM pga4.clear = cycles + 56897
' E2E-GPSIM pga4.set = cycles + 85345
' E2E-GPSIM pga4.clear = cycles + 99569
' E2E-GPSIM pga4.set = cycles + 113793
' E2E-GPSIM pga4.clear = cycles + 142241
' E2E-GPSIM pga4.set = cycles + 170689
' E2E-GPSIM pga4.clear = cycles + 199137
' E2E-GPSIM pga4.set = cycles + 213361
' E2E-GPSIM pga4.clear = cycles + 227585
' E2E-GPSIM pga4.set = cycles + 256033
' E2E-GPSIM pga4.clear = cycles + 270257
' E2E-GPSIM pga4.set = cycles + 284481
' E2E-GPSIM pga4.clear = cycles + 298705
' E2E-GPSIM pga4.set = cycles + 312929
' E2E-GPSIM pga4.clear = cycles + 341377
' E2E-GPSIM pga4.set = cycles + 355601
' E2E-GPSIM pga4.clear = cycles + 369825
' E2E-GPSIM pga4.set = cycles + 384049
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C2}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 1
' E2E-GPSIM pga4.set = cycles + 28449
' E2E-GPSIM pga4.clear = cycles + 42673
' E2E-GPSIM pga4.set = cycles + 56897
' E2E-GPSIM pga4.clear = cycles + 71121
' E2E-GPSIM pga4.set = cycles + 85345
' E2E-GPSIM pga4.clear = cycles + 99569
' E2E-GPSIM pga4.set = cycles + 113793
' E2E-GPSIM pga4.clear = cycles + 142241
' E2E-GPSIM pga4.set = cycles + 170689
' E2E-GPSIM pga4.clear = cycles + 199137
' E2E-GPSIM pga4.set = cycles + 213361
' E2E-GPSIM pga4.clear = cycles + 227585
' E2E-GPSIM pga4.set = cycles + 256033
' E2E-GPSIM pga4.clear = cycles + 270257
' E2E-GPSIM pga4.set = cycles + 284481
' E2E-GPSIM pga4.clear = cycles + 298705
' E2E-GPSIM pga4.set = cycles + 312929
' E2E-GPSIM pga4.clear = cycles + 341377
' E2E-GPSIM pga4.set = cycles + 355601
' E2E-GPSIM pga4.clear = cycles + 369825
' E2E-GPSIM pga4.set = cycles + 384049
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C3}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 1
' E2E-GPSIM pga4.set = cycles + 28449
' E2E-GPSIM pga4.clear = cycles + 56897
' E2E-GPSIM pga4.set = cycles + 71121
' E2E-GPSIM pga4.clear = cycles + 85345
' E2E-GPSIM pga4.set = cycles + 99569
' E2E-GPSIM pga4.clear = cycles + 113793
' E2E-GPSIM pga4.set = cycles + 128017
' E2E-GPSIM pga4.clear = cycles + 142241
' E2E-GPSIM pga4.set = cycles + 156465
' E2E-GPSIM pga4.clear = cycles + 170689
' E2E-GPSIM pga4.set = cycles + 184913
' E2E-GPSIM pga4.clear = cycles + 199137
' E2E-GPSIM pga4.set = cycles + 213361
' E2E-GPSIM pga4.clear = cycles + 227585
' E2E-GPSIM pga4.set = cycles + 241809
' E2E-GPSIM pga4.clear = cycles + 256033
' E2E-GPSIM pga4.set = cycles + 270257
' E2E-GPSIM pga4.clear = cycles + 284481
' E2E-GPSIM pga4.set = cycles + 298705
' E2E-GPSIM pga4.clear = cycles + 312929
' E2E-GPSIM pga4.set = cycles + 327153
' E2E-GPSIM pga4.clear = cycles + 341377
' E2E-GPSIM pga4.set = cycles + 355601
' E2E-GPSIM pga4.clear = cycles + 369825
' E2E-GPSIM pga4.set = cycles + 384049
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C4}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 1
' E2E-GPSIM pga4.set = cycles + 28449
' E2E-GPSIM pga4.clear = cycles + 42673
' E2E-GPSIM pga4.set = cycles + 56897
' E2E-GPSIM pga4.clear = cycles + 71121
' E2E-GPSIM pga4.set = cycles + 85345
' E2E-GPSIM pga4.clear = cycles + 113793
' E2E-GPSIM pga4.set = cycles + 142241
' E2E-GPSIM pga4.clear = cycles + 156465
' E2E-GPSIM pga4.set = cycles + 170689
' E2E-GPSIM pga4.clear = cycles + 199137
' E2E-GPSIM pga4.set = cycles + 227585
' E2E-GPSIM pga4.clear = cycles + 241809
' E2E-GPSIM pga4.set = cycles + 256033
' E2E-GPSIM pga4.clear = cycles + 270257
' E2E-GPSIM pga4.set = cycles + 284481
' E2E-GPSIM pga4.clear = cycles + 298705
' E2E-GPSIM pga4.set = cycles + 312929
' E2E-GPSIM pga4.clear = cycles + 327153
' E2E-GPSIM pga4.set = cycles + 341377
' E2E-GPSIM pga4.clear = cycles + 355601
' E2E-GPSIM pga4.set = cycles + 369825
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C5}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 1
' E2E-GPSIM pga4.set = cycles + 42673
' E2E-GPSIM pga4.clear = cycles + 56897
' E2E-GPSIM pga4.set = cycles + 85345
' E2E-GPSIM pga4.clear = cycles + 113793
' E2E-GPSIM pga4.set = cycles + 142241
' E2E-GPSIM pga4.clear = cycles + 156465
' E2E-GPSIM pga4.set = cycles + 170689
' E2E-GPSIM pga4.clear = cycles + 199137
' E2E-GPSIM pga4.set = cycles + 227585
' E2E-GPSIM pga4.clear = cycles + 256033
' E2E-GPSIM pga4.set = cycles + 284481
' E2E-GPSIM pga4.clear = cycles + 298705
' E2E-GPSIM pga4.set = cycles + 312929
' E2E-GPSIM pga4.clear = cycles + 327153
' E2E-GPSIM pga4.set = cycles + 341377
' E2E-GPSIM pga4.clear = cycles + 369825
' E2E-GPSIM pga4.set = cycles + 384049
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C6}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 1
' E2E-GPSIM pga4.set = cycles + 14225
' E2E-GPSIM pga4.clear = cycles + 28449
' E2E-GPSIM pga4.set = cycles + 56897
' E2E-GPSIM pga4.clear = cycles + 71121
' E2E-GPSIM pga4.set = cycles + 85345
' E2E-GPSIM pga4.clear = cycles + 99569
' E2E-GPSIM pga4.set = cycles + 113793
' E2E-GPSIM pga4.clear = cycles + 128017
' E2E-GPSIM pga4.set = cycles + 142241
' E2E-GPSIM pga4.clear = cycles + 156465
' E2E-GPSIM pga4.set = cycles + 170689
' E2E-GPSIM pga4.clear = cycles + 184913
' E2E-GPSIM pga4.set = cycles + 199137
' E2E-GPSIM pga4.clear = cycles + 227585
' E2E-GPSIM pga4.set = cycles + 241809
' E2E-GPSIM pga4.clear = cycles + 256033
' E2E-GPSIM pga4.set = cycles + 270257
' E2E-GPSIM pga4.clear = cycles + 284481
' E2E-GPSIM pga4.set = cycles + 298705
' E2E-GPSIM pga4.clear = cycles + 312929
' E2E-GPSIM pga4.set = cycles + 327153
' E2E-GPSIM pga4.clear = cycles + 341377
' E2E-GPSIM pga4.set = cycles + 355601
' E2E-GPSIM pga4.clear = cycles + 369825
' E2E-GPSIM pga4.set = cycles + 384049
' E2E-GPSIM clear 0
' E2E-CYCLES 30000000
DECLARE RC5IN_PIN PORTA.4
DECLARE RC5IN_EXTENDED ON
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
FB = RC5IN
DELAYMS 1
C2:
IX = 2 : FW = RC5IN : Z = 5
DELAYMS 1
C3:
AW[IX] = RC5IN
DELAYMS 1
C4:
IX = 3 : AB[IX] = RC5IN
DELAYMS 1
C5:
AW[1] = RC5IN
DELAYMS 1
C6:
AB[5] = RC5IN
DELAYMS 1
END
' EXPECT G0 = $A55A
' EXPECT G1 = $B66B
' EXPECT G2 = $C77C
' EXPECT G3 = $D88D
' EXPECT FB = 35
' EXPECT FW = 1379
' EXPECT Z = 5
' EXPECT AW[2] = 8063
' EXPECT AB[3] = 64
' EXPECT AW[1] = 65535
' EXPECT AB[5] = 63
' EXPECT AB[0] = 100
' EXPECT AB[1] = 101
' EXPECT AB[2] = 102
' EXPECT AB[4] = 104
' EXPECT AW[0] = 1000
' EXPECT AW[3] = 1003
' EXPECT IX = 3
