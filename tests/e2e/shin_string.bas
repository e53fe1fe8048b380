' SHIN into a STRING from a 74HC165 model (parallel inputs on PORTC, loaded by a low pulse on
' RA2; clock RB3, serial output RB2; the serial input Ds is tied to RC0). After the loaded byte
' the register shifts in Ds: "A" (Ds 1) is followed by 255s until the STRING * 5 is full, and the
' guard byte just past it keeps its value; "B" (Ds 0) is followed by a 0 that ends the text; a
' carriage return first gives an empty string.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load TTL165 sr
' E2E-GPSIM node n0
' E2E-GPSIM node n1
' E2E-GPSIM node n2
' E2E-GPSIM node n3
' E2E-GPSIM node n4
' E2E-GPSIM node n5
' E2E-GPSIM node n6
' E2E-GPSIM node n7
' E2E-GPSIM node npl
' E2E-GPSIM node nce
' E2E-GPSIM node ncp
' E2E-GPSIM node nq
' E2E-GPSIM attach n0 portc0 sr.D0 sr.Ds
' E2E-GPSIM attach n1 portc1 sr.D1
' E2E-GPSIM attach n2 portc2 sr.D2
' E2E-GPSIM attach n3 portc3 sr.D3
' E2E-GPSIM attach n4 portc4 sr.D4
' E2E-GPSIM attach n5 portc5 sr.D5
' E2E-GPSIM attach n6 portc6 sr.D6
' E2E-GPSIM attach n7 portc7 sr.D7
' E2E-GPSIM attach npl porta2 sr.PL
' E2E-GPSIM attach nce porta3 sr.CE
' E2E-GPSIM attach ncp portb3 sr.CP
' E2E-GPSIM attach nq portb2 sr.Q7
DIM S AS STRING * 5 AT $300
DIM GUARD AS BYTE AT $306
DIM S0 AS BYTE AT $300
DIM S1 AS BYTE AT $301
DIM S4 AS BYTE AT $304
DIM S5 AS BYTE AT $305
DIM T AS STRING * 8
DIM U AS STRING * 8
GUARD = $A5
TRISC = 0
LOW PORTA.3
PORTC = 65
LOW PORTA.2
HIGH PORTA.2
SHIN PORTB.2, PORTB.3, MSBPRE, [S]
PORTC = 66
LOW PORTA.2
HIGH PORTA.2
U = "xyz"
SHIN PORTB.2, PORTB.3, MSBPRE, [U]
PORTC = 13
LOW PORTA.2
HIGH PORTA.2
T = "old"
SHIN PORTB.2, PORTB.3, MSBPRE, [T]
END
' EXPECT S0 = 65
' EXPECT S1 = 255
' EXPECT S4 = 255
' EXPECT S5 = 0
' EXPECT GUARD = $A5
' EXPECT U = "B"
' EXPECT T = ""
