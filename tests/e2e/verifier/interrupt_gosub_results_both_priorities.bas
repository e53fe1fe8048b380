' Both priorities, each handler GOSUBs with a result; the main program GOSUBs a subroutine whose
' ON GOSUB reaches an array element (FSR0), then sends a DEC item through HBUSOUT (BPFH = 1 right
' before OUT@DECB). The handlers' pushes through FSR2 were taken as writes that may reach every
' tracked byte, so BPFH was not known at the call, ch@snd's string branch was followed, and its
' write through FSR0 was charged to the FSR0 that SUB1 moves: "line .. (CALL OUT@DECB): pointer:
' FSR0 is used here as .. loaded it, but the call at .. (CALL SUB1) moves it in between" at levels
' 0-3 (random_programs seed 2027 program 48). FSR2 points above the tracked bytes wherever an
' interrupt can come, so the pushes leave them known. The results lie above the tracked bytes
' here: a result in the access bank's low RAM is written through FSR1 by pop@2, which is taken
' as reaching any tracked byte (not settled). The hand change takes the stack pointer's load out:
' the pushes then go wherever FSR2 points after a reset.
' VERIFIER FINDS NOTHING
' HAND CHANGE DELETES /^LFSR 2,\d+$/ FINDS pointer AT LEVELS 0 1 2 3: SUB1) moves it in between
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup phsda
' E2E-GPSIM module load pullup phscl
' E2E-GPSIM module load I2C-EEPROM2k eeh
' E2E-GPSIM node nhsda
' E2E-GPSIM node nhscl
' E2E-GPSIM attach nhsda portc4 eeh.SDA phsda.pin
' E2E-GPSIM attach nhscl portc3 eeh.SCL phscl.pin
' E2E-CYCLES 40000000
DECLARE STACK_SIZE = 48
DIM B1 AS BYTE
DIM B5 AS BYTE
DIM D0 AS DWORD
DIM D1 AS DWORD
DIM D2 AS DWORD
DIM IX0 AS BYTE
DIM IX1 AS BYTE
DIM AB[46] AS BYTE
DIM BK0 AS BYTE
DIM PLW AS WORD AT $203
DIM PLS AS STRING * 8 AT $2FD
DIM P3 AS BYTE
DIM IHB0 AS BYTE
DIM IHB1 AS BYTE
DIM IHW1 AS WORD AT $182
DIM ILB0 AS BYTE
DIM ILB1 AS BYTE
DIM ILW1 AS WORD AT $180
DIM IHT AS WORD
DIM ILT AS WORD
DIM ILS1 AS STRING * 6
DIM BTW AS BYTE
ILS1 = "g1"
IHB0 = 9
ILB0 = 6
IX1 = 2
PLW = 500
AB[4] = 20
IX0 = 4
D0 = 77
D2 = 1000
BK0 = 123
BTW = 16
PLS = "abcdef"
ON_INTERRUPT GOTO IHR
ON_LOW_INTERRUPT GOTO ILR
RCON.7 = 1
INTCON2.2 = 1
IPR1.0 = 0
PIR1.0 = 0
PIE1.0 = 1
T1CON = %00000001
T0CON = %11000110
INTCON = %11100000
GOSUB SUB1 [DWORD D2, 185], D1
HBUSOUT $A0, BTW, [B5, 94, DEC BK0]
DELAYMS 6
PLS = STR$(BIN28 (D0 & 2147483647)) + MID$(PLS, 3, 4)
WHILE IHT = 0 OR ILT = 0 : WEND
INTCON = 0
END
INT_SUB_START
IHR:
CONTEXT SAVE
GOSUB IHG1 [IHB0], IHW1
IHT = IHT + 1
INTCON.2 = 0
CONTEXT RESTORE
HIGH_INT_SUB_END
LOW_INT_SUB_START
ILR:
CONTEXT SAVE
GOSUB ILG1 [ILB0], ILW1
ILT = ILT + 1
PIR1.0 = 0
CONTEXT RESTORE
LOW_INT_SUB_END
IHG1:
  POP IHB1
  RETURN IHB1 * 7 / 3
ILG1:
  POP ILB1
  RETURN ILB1 * 7 / 3
SUB1:
  POP P3, D0
  ON IX1 GOSUB J2_0, J2_1, J2_2
  RETURN D0
J2_0:
  RETURN
J2_1:
  RETURN
J2_2:
  B1 = PLW - AB[IX0]
  RETURN
' EXPECT D1 = 1000
' EXPECT P3 = 185
' EXPECT B1 = 224
' EXPECT IHW1 = 21
' EXPECT ILW1 = 14
' EXPECT PLS = "00000000"
