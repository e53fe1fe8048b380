' SONYIN against Sony frames on RA4 (low while the receiver sees the carrier), put there by a
' pulsegen 200 us after each statement's label: a 2.4 ms start mark, then twelve bits least
' significant first (seven command bits, five address bits), each a 0.6 ms space and a mark of
' 1.2 ms (1) or 0.6 ms (0). SONYIN gives the command, the address in the high byte of a WORD;
' 255 (65535) for a start mark of 1.5 ms or 3.5 ms (outside 2.0 to 2.7 ms).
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
' E2E-GPSIM pga4.clear = cycles + 3200
' E2E-GPSIM pga4.set = cycles + 41600
' E2E-GPSIM pga4.clear = cycles + 51200
' E2E-GPSIM pga4.set = cycles + 70400
' E2E-GPSIM pga4.clear = cycles + 80000
' E2E-GPSIM pga4.set = cycles + 89600
' E2E-GPSIM pga4.clear = cycles + 99200
' E2E-GPSIM pga4.set = cycles + 118400
' E2E-GPSIM pga4.clear = cycles + 128000
' E2E-GPSIM pga4.set = cycles + 137600
' E2E-GPSIM pga4.clear = cycles + 147200
' E2E-GPSIM pga4.set = cycles + 166400
' E2E-GPSIM pga4.clear = cycles + 176000
' E2E-GPSIM pga4.set = cycles + 185600
' E2E-GPSIM pga4.clear = cycles + 195200
' E2E-GPSIM pga4.set = cycles + 204800
' E2E-GPSIM pga4.clear = cycles + 214400
' E2E-GPSIM pga4.set = cycles + 233600
' E2E-GPSIM pga4.clear = cycles + 243200
' E2E-GPSIM pga4.set = cycles + 252800
' E2E-GPSIM pga4.clear = cycles + 262400
' E2E-GPSIM pga4.set = cycles + 272000
' E2E-GPSIM pga4.clear = cycles + 281600
' E2E-GPSIM pga4.set = cycles + 291200
' E2E-GPSIM pga4.clear = cycles + 300800
' E2E-GPSIM pga4.set = cycles + 320000
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C2}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 3200
' E2E-GPSIM pga4.set = cycles + 41600
' E2E-GPSIM pga4.clear = cycles + 51200
' E2E-GPSIM pga4.set = cycles + 70400
' E2E-GPSIM pga4.clear = cycles + 80000
' E2E-GPSIM pga4.set = cycles + 99200
' E2E-GPSIM pga4.clear = cycles + 108800
' E2E-GPSIM pga4.set = cycles + 128000
' E2E-GPSIM pga4.clear = cycles + 137600
' E2E-GPSIM pga4.set = cycles + 156800
' E2E-GPSIM pga4.clear = cycles + 166400
' E2E-GPSIM pga4.set = cycles + 185600
' E2E-GPSIM pga4.clear = cycles + 195200
' E2E-GPSIM pga4.set = cycles + 214400
' E2E-GPSIM pga4.clear = cycles + 224000
' E2E-GPSIM pga4.set = cycles + 243200
' E2E-GPSIM pga4.clear = cycles + 252800
' E2E-GPSIM pga4.set = cycles + 272000
' E2E-GPSIM pga4.clear = cycles + 281600
' E2E-GPSIM pga4.set = cycles + 300800
' E2E-GPSIM pga4.clear = cycles + 310400
' E2E-GPSIM pga4.set = cycles + 329600
' E2E-GPSIM pga4.clear = cycles + 339200
' E2E-GPSIM pga4.set = cycles + 358400
' E2E-GPSIM pga4.clear = cycles + 368000
' E2E-GPSIM pga4.set = cycles + 387200
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C3}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 3200
' E2E-GPSIM pga4.set = cycles + 27200
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C4}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 3200
' E2E-GPSIM pga4.set = cycles + 59200
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C5}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 3200
' E2E-GPSIM pga4.set = cycles + 41600
' E2E-GPSIM pga4.clear = cycles + 51200
' E2E-GPSIM pga4.set = cycles + 60800
' E2E-GPSIM pga4.clear = cycles + 70400
' E2E-GPSIM pga4.set = cycles + 80000
' E2E-GPSIM pga4.clear = cycles + 89600
' E2E-GPSIM pga4.set = cycles + 99200
' E2E-GPSIM pga4.clear = cycles + 108800
' E2E-GPSIM pga4.set = cycles + 118400
' E2E-GPSIM pga4.clear = cycles + 128000
' E2E-GPSIM pga4.set = cycles + 137600
' E2E-GPSIM pga4.clear = cycles + 147200
' E2E-GPSIM pga4.set = cycles + 156800
' E2E-GPSIM pga4.clear = cycles + 166400
' E2E-GPSIM pga4.set = cycles + 176000
' E2E-GPSIM pga4.clear = cycles + 185600
' E2E-GPSIM pga4.set = cycles + 195200
' E2E-GPSIM pga4.clear = cycles + 204800
' E2E-GPSIM pga4.set = cycles + 214400
' E2E-GPSIM pga4.clear = cycles + 224000
' E2E-GPSIM pga4.set = cycles + 233600
' E2E-GPSIM pga4.clear = cycles + 243200
' E2E-GPSIM pga4.set = cycles + 252800
' E2E-GPSIM pga4.clear = cycles + 262400
' E2E-GPSIM pga4.set = cycles + 272000
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C6}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 3200
' E2E-GPSIM pga4.set = cycles + 41600
' E2E-GPSIM pga4.clear = cycles + 51200
' E2E-GPSIM pga4.set = cycles + 60800
' E2E-GPSIM pga4.clear = cycles + 70400
' E2E-GPSIM pga4.set = cycles + 80000
' E2E-GPSIM pga4.clear = cycles + 89600
' E2E-GPSIM pga4.set = cycles + 99200
' E2E-GPSIM pga4.clear = cycles + 108800
' E2E-GPSIM pga4.set = cycles + 118400
' E2E-GPSIM pga4.clear = cycles + 128000
' E2E-GPSIM pga4.set = cycles + 137600
' E2E-GPSIM pga4.clear = cycles + 147200
' E2E-GPSIM pga4.set = cycles + 156800
' E2E-GPSIM pga4.clear = cycles + 166400
' E2E-GPSIM pga4.set = cycles + 185600
' E2E-GPSIM pga4.clear = cycles + 195200
' E2E-GPSIM pga4.set = cycles + 214400
' E2E-GPSIM pga4.clear = cycles + 224000
' E2E-GPSIM pga4.set = cycles + 233600
' E2E-GPSIM pga4.clear = cycles + 243200
' E2E-GPSIM pga4.set = cycles + 252800
' E2E-GPSIM pga4.clear = cycles + 262400
' E2E-GPSIM pga4.set = cycles + 272000
' E2E-GPSIM pga4.clear = cycles + 281600
' E2E-GPSIM pga4.set = cycles + 291200
' E2E-GPSIM clear 0
' E2E-CYCLES 30000000
DECLARE SONYIN_PIN PORTA.4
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
FB = SONYIN
DELAYMS 1
C2:
IX = 2 : FW = SONYIN : Z = 5
DELAYMS 1
C3:
AW[IX] = SONYIN
DELAYMS 1
C4:
IX = 3 : AB[IX] = SONYIN
DELAYMS 1
C5:
AW[1] = SONYIN
DELAYMS 1
C6:
AB[5] = SONYIN
DELAYMS 1
END
' EXPECT G0 = $A55A
' EXPECT G1 = $B66B
' EXPECT G2 = $C77C
' EXPECT G3 = $D88D
' EXPECT FB = 21
' EXPECT FW = 8063
' EXPECT Z = 5
' EXPECT AW[2] = 65535
' EXPECT AB[3] = 255
' EXPECT AW[1] = 0
' EXPECT AB[5] = 64
' EXPECT AB[0] = 100
' EXPECT AB[1] = 101
' EXPECT AB[2] = 102
' EXPECT AB[4] = 104
' EXPECT AW[0] = 1000
' EXPECT AW[3] = 1003
' EXPECT IX = 3
