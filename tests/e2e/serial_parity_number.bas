' A parity error inside a number item: HSERIAL_PARITY EVEN, U1 sends "1", then "2" with its
' parity bit wrong ($32: three 1 bits, even parity wants $B2), "3" and a space. The number routine
' remembers the bad character, so the parity label is taken after the item even though the last
' character read was right; N is never written. Then "4" and a space, all right: N2 = 4.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ntx
' E2E-GPSIM attach ntx portc6 U1.RXPIN
' E2E-GPSIM node nrx
' E2E-GPSIM attach nrx portc7 U1.TXPIN
' E2E-GPSIM U1.tx = 177
' E2E-GPSIM U1.tx = 50
' E2E-GPSIM U1.tx = 51
' E2E-GPSIM U1.tx = 160
' E2E-GPSIM U1.tx = 180
' E2E-GPSIM U1.tx = 160
' E2E-CYCLES 40000000
DECLARE OPTIMISER_LEVEL = 1
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DECLARE HSERIAL_PARITY EVEN
DIM N AS WORD
DIM N2 AS WORD
DIM PERR AS BYTE
DIM GOOD AS BYTE
N = 999
N2 = 999
PERR = 0
GOOD = 0
HSERIN PBAD, [DEC N]
GOOD = 1
PBAD:
PERR = PERR + 1
HSERIN PBAD2, [DEC N2]
GOOD = GOOD + 2
PBAD2:
' EXPECT N = 999
' EXPECT N2 = 4
' EXPECT PERR = 1
' EXPECT GOOD = 2
