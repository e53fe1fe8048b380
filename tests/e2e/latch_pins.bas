' A pin named by its latch (LATB.1) in a statement whose library routine drives or reads it: the
' routine is given the port, so that it makes the pin an output (or an input) through TRISB. From
' the latch's address the routine's step to the direction register landed on $F9C (OSCTUNE from
' LATA, PIE1 from LATC) and cleared a bit there: the pins stayed inputs, SHOUT's clock never
' reached the shift register and SHIN read the latch instead of the pin. A TTL165 as a plain shift
' register (PL high, CE low) takes SHOUT's bits on RB1 with the clock on RB3 and gives them back
' on RB2; a DS18B20 on RB0 stores TH, TL and the configuration written with OWRITE LATB.0.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module library libgpsim_extras
' E2E-GPSIM module load TTL165 sr
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 1
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 1, 1 }
' E2E-GPSIM name srpl
' E2E-GPSIM end
' E2E-GPSIM stimulus asynchronous_stimulus
' E2E-GPSIM initial_state 0
' E2E-GPSIM start_cycle 0
' E2E-GPSIM period 0
' E2E-GPSIM { 1, 0 }
' E2E-GPSIM name srce
' E2E-GPSIM end
' E2E-GPSIM node npl
' E2E-GPSIM attach npl srpl sr.PL
' E2E-GPSIM node nce
' E2E-GPSIM attach nce srce sr.CE
' E2E-GPSIM node nds
' E2E-GPSIM attach nds portb1 sr.Ds
' E2E-GPSIM node ncp
' E2E-GPSIM attach ncp portb3 sr.CP
' E2E-GPSIM node nq
' E2E-GPSIM attach nq portb2 sr.Q7
' E2E-GPSIM module load pullup pu
' E2E-GPSIM module load DS18B20 ds
' E2E-GPSIM node ow
' E2E-GPSIM attach ow portb0 ds.pin pu.pin
DIM G0 AS BYTE
DIM A[4] AS BYTE
DIM G1 AS BYTE
DIM W AS WORD
DIM T AS BYTE
DIM PRESENT AS BYTE
DIM J AS BYTE
DIM TR AS BYTE
G0 = $5A
G1 = $A5
A[0] = 1 : A[1] = 2 : A[2] = 3 : A[3] = 4
SHOUT LATB.1, LATB.3, MSBFIRST, [$B2]
TR = TRISB & $0A
SHIN PORTB.2, LATB.3, MSBPRE, [A[1]]
SHOUT PORTB.1, PORTB.3, LSBFIRST, [$3C5\10]
W = SHIN LATB.2, LATB.3, MSBPOST, 12
PRESENT = 0
OWRITE LATB.0, 1, NODEVICE, [$CC, $4E, 77, 201, $55]
OWRITE LATB.0, 1, NODEVICE, [$CC, $BE]
OREAD LATB.0, 0, [J, J, A[2], T, A[3]]
PRESENT = 1
NODEVICE:
END
' EXPECT G0 = $5A
' EXPECT G1 = $A5
' EXPECT TR = 0
' EXPECT A[0] = 1
' EXPECT A[1] = 178
' EXPECT A[2] = 77
' EXPECT A[3] = 95
' EXPECT T = 201
' EXPECT W = 511
' EXPECT PRESENT = 1
