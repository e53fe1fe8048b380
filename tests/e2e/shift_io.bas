' SHOUT on RB4 (data) and RB5 (clock) from the pin log; SHIN from a 74HC165 model whose parallel
' inputs are PORTC (loaded with $B2 by a low pulse on RA2), its clock RB3 and its serial output
' RB2: MSB first gives 178, LSB first 77, 12 bits a word, the function form a byte, and the
' function form's count in square brackets as bare ("[12]" was "Value Expected!").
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
DIM A AS BYTE
DIM L AS BYTE
DIM WD AS WORD
DIM FN AS BYTE
DIM FW AS WORD
DIM FB AS BYTE
DIM ZERO AS BYTE
SHOUT PORTB.4, PORTB.5, MSBFIRST, [$B2]
TRISC = 0
PORTC = $B2
LOW PORTA.3
HIGH PORTA.2
LOW PORTA.2
HIGH PORTA.2
SHIN PORTB.2, PORTB.3, MSBPRE, [A]
LOW PORTA.2
HIGH PORTA.2
SHIN PORTB.2, PORTB.3, LSBPRE, [L]
LOW PORTA.2
HIGH PORTA.2
SHIN PORTB.2, PORTB.3, MSBPRE, [WD\12]
LOW PORTA.2
HIGH PORTA.2
FN = SHIN PORTB.2, PORTB.3, MSBPRE, 8
LOW PORTA.2
HIGH PORTA.2
FW = SHIN PORTB.2, PORTB.3, MSBPRE, [12]
LOW PORTA.2
HIGH PORTA.2
FB = SHIFTIN PORTB.2, PORTB.3, LSBPRE, [8]
ZERO = 5
SHIN PORTB.2, PORTB.3, MSBPRE, [ZERO\0]
END
' EXPECT A = 178
' EXPECT L = 77
' EXPECT WD = 2848
' EXPECT FN = 178
' EXPECT FW = 2848
' EXPECT FB = 77
' EXPECT ZERO = 0
' EXPECT PIN RB4 = Z 0 1 0 1 0 1 0
' EXPECT PIN RB5 = Z 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0
