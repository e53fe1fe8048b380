' MOUSE_IN against a mouse on RA4 (clock) and RC5 (data), put there by two pulsegens 300 us
' after each statement's label: eleven clocks for the host's command (the data line the host's;
' at the eleventh the mouse's acknowledge, data low), then the frames of $FA and a report byte
' (start 0, the byte least significant first, odd parity, stop 1; 80 us a bit). RC5 rests low.
' MOUSE_IN gives the report byte. The pin log shows the host's part: the clock held low once,
' then $F4 on the data line (the start bit, 0 0 1 0 1 1 1 1 least significant first, parity 0,
' the release), each call.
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
' E2E-GPSIM pga4.clear = cycles + 27200
' E2E-GPSIM pga4.set = cycles + 27840
' E2E-GPSIM pga4.clear = cycles + 28480
' E2E-GPSIM pga4.set = cycles + 29120
' E2E-GPSIM pga4.clear = cycles + 29760
' E2E-GPSIM pga4.set = cycles + 30400
' E2E-GPSIM pga4.clear = cycles + 31040
' E2E-GPSIM pga4.set = cycles + 31680
' E2E-GPSIM pga4.clear = cycles + 32320
' E2E-GPSIM pga4.set = cycles + 32960
' E2E-GPSIM pga4.clear = cycles + 33600
' E2E-GPSIM pga4.set = cycles + 34240
' E2E-GPSIM pga4.clear = cycles + 34880
' E2E-GPSIM pga4.set = cycles + 35520
' E2E-GPSIM pga4.clear = cycles + 36160
' E2E-GPSIM pga4.set = cycles + 36800
' E2E-GPSIM pga4.clear = cycles + 37440
' E2E-GPSIM pga4.set = cycles + 38080
' E2E-GPSIM pga4.clear = cycles + 38720
' E2E-GPSIM pga4.set = cycles + 39360
' E2E-GPSIM pga4.clear = cycles + 40000
' E2E-GPSIM pga4.set = cycles + 40640
' E2E-GPSIM pga4.clear = cycles + 49280
' E2E-GPSIM pga4.set = cycles + 49920
' E2E-GPSIM pga4.clear = cycles + 50560
' E2E-GPSIM pga4.set = cycles + 51200
' E2E-GPSIM pga4.clear = cycles + 51840
' E2E-GPSIM pga4.set = cycles + 52480
' E2E-GPSIM pga4.clear = cycles + 53120
' E2E-GPSIM pga4.set = cycles + 53760
' E2E-GPSIM pga4.clear = cycles + 54400
' E2E-GPSIM pga4.set = cycles + 55040
' E2E-GPSIM pga4.clear = cycles + 55680
' E2E-GPSIM pga4.set = cycles + 56320
' E2E-GPSIM pga4.clear = cycles + 56960
' E2E-GPSIM pga4.set = cycles + 57600
' E2E-GPSIM pga4.clear = cycles + 58240
' E2E-GPSIM pga4.set = cycles + 58880
' E2E-GPSIM pga4.clear = cycles + 59520
' E2E-GPSIM pga4.set = cycles + 60160
' E2E-GPSIM pga4.clear = cycles + 60800
' E2E-GPSIM pga4.set = cycles + 61440
' E2E-GPSIM pga4.clear = cycles + 62080
' E2E-GPSIM pga4.set = cycles + 62720
' E2E-GPSIM pgc5.set = cycles + 29440
' E2E-GPSIM pgc5.clear = cycles + 30720
' E2E-GPSIM pgc5.set = cycles + 32000
' E2E-GPSIM pgc5.clear = cycles + 40960
' E2E-GPSIM pgc5.set = cycles + 50240
' E2E-GPSIM pgc5.clear = cycles + 51520
' E2E-GPSIM pgc5.set = cycles + 54080
' E2E-GPSIM pgc5.clear = cycles + 55360
' E2E-GPSIM pgc5.set = cycles + 56640
' E2E-GPSIM pgc5.clear = cycles + 57920
' E2E-GPSIM pgc5.set = cycles + 61760
' E2E-GPSIM pgc5.clear = cycles + 63040
' E2E-GPSIM clear 9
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
' E2E-GPSIM pga4.clear = cycles + 27200
' E2E-GPSIM pga4.set = cycles + 27840
' E2E-GPSIM pga4.clear = cycles + 28480
' E2E-GPSIM pga4.set = cycles + 29120
' E2E-GPSIM pga4.clear = cycles + 29760
' E2E-GPSIM pga4.set = cycles + 30400
' E2E-GPSIM pga4.clear = cycles + 31040
' E2E-GPSIM pga4.set = cycles + 31680
' E2E-GPSIM pga4.clear = cycles + 32320
' E2E-GPSIM pga4.set = cycles + 32960
' E2E-GPSIM pga4.clear = cycles + 33600
' E2E-GPSIM pga4.set = cycles + 34240
' E2E-GPSIM pga4.clear = cycles + 34880
' E2E-GPSIM pga4.set = cycles + 35520
' E2E-GPSIM pga4.clear = cycles + 36160
' E2E-GPSIM pga4.set = cycles + 36800
' E2E-GPSIM pga4.clear = cycles + 37440
' E2E-GPSIM pga4.set = cycles + 38080
' E2E-GPSIM pga4.clear = cycles + 38720
' E2E-GPSIM pga4.set = cycles + 39360
' E2E-GPSIM pga4.clear = cycles + 40000
' E2E-GPSIM pga4.set = cycles + 40640
' E2E-GPSIM pga4.clear = cycles + 49280
' E2E-GPSIM pga4.set = cycles + 49920
' E2E-GPSIM pga4.clear = cycles + 50560
' E2E-GPSIM pga4.set = cycles + 51200
' E2E-GPSIM pga4.clear = cycles + 51840
' E2E-GPSIM pga4.set = cycles + 52480
' E2E-GPSIM pga4.clear = cycles + 53120
' E2E-GPSIM pga4.set = cycles + 53760
' E2E-GPSIM pga4.clear = cycles + 54400
' E2E-GPSIM pga4.set = cycles + 55040
' E2E-GPSIM pga4.clear = cycles + 55680
' E2E-GPSIM pga4.set = cycles + 56320
' E2E-GPSIM pga4.clear = cycles + 56960
' E2E-GPSIM pga4.set = cycles + 57600
' E2E-GPSIM pga4.clear = cycles + 58240
' E2E-GPSIM pga4.set = cycles + 58880
' E2E-GPSIM pga4.clear = cycles + 59520
' E2E-GPSIM pga4.set = cycles + 60160
' E2E-GPSIM pga4.clear = cycles + 60800
' E2E-GPSIM pga4.set = cycles + 61440
' E2E-GPSIM pga4.clear = cycles + 62080
' E2E-GPSIM pga4.set = cycles + 62720
' E2E-GPSIM pgc5.set = cycles + 29440
' E2E-GPSIM pgc5.clear = cycles + 30720
' E2E-GPSIM pgc5.set = cycles + 32000
' E2E-GPSIM pgc5.clear = cycles + 40960
' E2E-GPSIM pgc5.set = cycles + 54080
' E2E-GPSIM pgc5.clear = cycles + 55360
' E2E-GPSIM pgc5.set = cycles + 61760
' E2E-GPSIM pgc5.clear = cycles + 63040
' E2E-GPSIM clear 9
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
' E2E-GPSIM pga4.clear = cycles + 27200
' E2E-GPSIM pga4.set = cycles + 27840
' E2E-GPSIM pga4.clear = cycles + 28480
' E2E-GPSIM pga4.set = cycles + 29120
' E2E-GPSIM pga4.clear = cycles + 29760
' E2E-GPSIM pga4.set = cycles + 30400
' E2E-GPSIM pga4.clear = cycles + 31040
' E2E-GPSIM pga4.set = cycles + 31680
' E2E-GPSIM pga4.clear = cycles + 32320
' E2E-GPSIM pga4.set = cycles + 32960
' E2E-GPSIM pga4.clear = cycles + 33600
' E2E-GPSIM pga4.set = cycles + 34240
' E2E-GPSIM pga4.clear = cycles + 34880
' E2E-GPSIM pga4.set = cycles + 35520
' E2E-GPSIM pga4.clear = cycles + 36160
' E2E-GPSIM pga4.set = cycles + 36800
' E2E-GPSIM pga4.clear = cycles + 37440
' E2E-GPSIM pga4.set = cycles + 38080
' E2E-GPSIM pga4.clear = cycles + 38720
' E2E-GPSIM pga4.set = cycles + 39360
' E2E-GPSIM pga4.clear = cycles + 40000
' E2E-GPSIM pga4.set = cycles + 40640
' E2E-GPSIM pga4.clear = cycles + 49280
' E2E-GPSIM pga4.set = cycles + 49920
' E2E-GPSIM pga4.clear = cycles + 50560
' E2E-GPSIM pga4.set = cycles + 51200
' E2E-GPSIM pga4.clear = cycles + 51840
' E2E-GPSIM pga4.set = cycles + 52480
' E2E-GPSIM pga4.clear = cycles + 53120
' E2E-GPSIM pga4.set = cycles + 53760
' E2E-GPSIM pga4.clear = cycles + 54400
' E2E-GPSIM pga4.set = cycles + 55040
' E2E-GPSIM pga4.clear = cycles + 55680
' E2E-GPSIM pga4.set = cycles + 56320
' E2E-GPSIM pga4.clear = cycles + 56960
' E2E-GPSIM pga4.set = cycles + 57600
' E2E-GPSIM pga4.clear = cycles + 58240
' E2E-GPSIM pga4.set = cycles + 58880
' E2E-GPSIM pga4.clear = cycles + 59520
' E2E-GPSIM pga4.set = cycles + 60160
' E2E-GPSIM pga4.clear = cycles + 60800
' E2E-GPSIM pga4.set = cycles + 61440
' E2E-GPSIM pga4.clear = cycles + 62080
' E2E-GPSIM pga4.set = cycles + 62720
' E2E-GPSIM pgc5.set = cycles + 29440
' E2E-GPSIM pgc5.clear = cycles + 30720
' E2E-GPSIM pgc5.set = cycles + 32000
' E2E-GPSIM pgc5.clear = cycles + 40960
' E2E-GPSIM pgc5.set = cycles + 50240
' E2E-GPSIM pgc5.clear = cycles + 63040
' E2E-GPSIM clear 9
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
' E2E-GPSIM pga4.clear = cycles + 27200
' E2E-GPSIM pga4.set = cycles + 27840
' E2E-GPSIM pga4.clear = cycles + 28480
' E2E-GPSIM pga4.set = cycles + 29120
' E2E-GPSIM pga4.clear = cycles + 29760
' E2E-GPSIM pga4.set = cycles + 30400
' E2E-GPSIM pga4.clear = cycles + 31040
' E2E-GPSIM pga4.set = cycles + 31680
' E2E-GPSIM pga4.clear = cycles + 32320
' E2E-GPSIM pga4.set = cycles + 32960
' E2E-GPSIM pga4.clear = cycles + 33600
' E2E-GPSIM pga4.set = cycles + 34240
' E2E-GPSIM pga4.clear = cycles + 34880
' E2E-GPSIM pga4.set = cycles + 35520
' E2E-GPSIM pga4.clear = cycles + 36160
' E2E-GPSIM pga4.set = cycles + 36800
' E2E-GPSIM pga4.clear = cycles + 37440
' E2E-GPSIM pga4.set = cycles + 38080
' E2E-GPSIM pga4.clear = cycles + 38720
' E2E-GPSIM pga4.set = cycles + 39360
' E2E-GPSIM pga4.clear = cycles + 40000
' E2E-GPSIM pga4.set = cycles + 40640
' E2E-GPSIM pga4.clear = cycles + 49280
' E2E-GPSIM pga4.set = cycles + 49920
' E2E-GPSIM pga4.clear = cycles + 50560
' E2E-GPSIM pga4.set = cycles + 51200
' E2E-GPSIM pga4.clear = cycles + 51840
' E2E-GPSIM pga4.set = cycles + 52480
' E2E-GPSIM pga4.clear = cycles + 53120
' E2E-GPSIM pga4.set = cycles + 53760
' E2E-GPSIM pga4.clear = cycles + 54400
' E2E-GPSIM pga4.set = cycles + 55040
' E2E-GPSIM pga4.clear = cycles + 55680
' E2E-GPSIM pga4.set = cycles + 56320
' E2E-GPSIM pga4.clear = cycles + 56960
' E2E-GPSIM pga4.set = cycles + 57600
' E2E-GPSIM pga4.clear = cycles + 58240
' E2E-GPSIM pga4.set = cycles + 58880
' E2E-GPSIM pga4.clear = cycles + 59520
' E2E-GPSIM pga4.set = cycles + 60160
' E2E-GPSIM pga4.clear = cycles + 60800
' E2E-GPSIM pga4.set = cycles + 61440
' E2E-GPSIM pga4.clear = cycles + 62080
' E2E-GPSIM pga4.set = cycles + 62720
' E2E-GPSIM pgc5.set = cycles + 29440
' E2E-GPSIM pgc5.clear = cycles + 30720
' E2E-GPSIM pgc5.set = cycles + 32000
' E2E-GPSIM pgc5.clear = cycles + 40960
' E2E-GPSIM pgc5.set = cycles + 60480
' E2E-GPSIM pgc5.clear = cycles + 63040
' E2E-GPSIM clear 9
' E2E-CYCLES 30000000
DECLARE MOUSE_CLK_PIN PORTA.4
DECLARE MOUSE_DTA_PIN PORTC.5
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
FB = MOUSE_IN
DELAYMS 1
C2:
IX = 2 : FW = MOUSE_IN : Z = 5
DELAYMS 1
C3:
AW[IX] = MOUSE_IN
DELAYMS 1
C4:
IX = 3 : AB[IX] = MOUSE_IN
DELAYMS 1
END
' EXPECT G0 = $A55A
' EXPECT G1 = $B66B
' EXPECT G2 = $C77C
' EXPECT G3 = $D88D
' EXPECT FB = 41
' EXPECT FW = 8
' EXPECT Z = 5
' EXPECT AW[2] = 255
' EXPECT AB[3] = 0
' EXPECT AB[0] = 100
' EXPECT AB[1] = 101
' EXPECT AB[2] = 102
' EXPECT AB[4] = 104
' EXPECT AB[5] = 105
' EXPECT AW[0] = 1000
' EXPECT AW[1] = 1001
' EXPECT AW[3] = 1003
' EXPECT IX = 3
' EXPECT PIN RA4 = Z 0 Z 0 Z 0 Z 0 Z
' EXPECT PIN RC5 = Z 0 Z 0 Z 0 Z 0 Z 0 Z 0 Z 0 Z 0 Z 0 Z 0 Z 0 Z 0 Z
