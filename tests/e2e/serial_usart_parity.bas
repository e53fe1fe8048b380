' The hardware serial port with HSERIAL_PARITY EVEN (seven data bits, bit 7 the parity) and a
' time-out, against gpsim's usart module U1 at 9600 baud. 7 has three 1 bits: it goes out as $87.
' U1 sends $83 (three 1 bits: wrong for even parity), which takes HRSIN's parity label. Then
' nothing comes: HRSIN {100, ...} gives up after 100 ms, 1,600,000 cycles at 64 MHz; the wait
' loop counts 15.25 x 64 passes of 17 cycles a millisecond, 3.8 % long with the
' statement's own code (the one run is at optimiser level 1, whose code this count is).
' The parity jump follows the call at once: RX is never written.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load usart U1
' E2E-GPSIM U1.rxbaud = 9600
' E2E-GPSIM U1.txbaud = 9600
' E2E-GPSIM node ntx
' E2E-GPSIM attach ntx portc6 U1.RXPIN
' E2E-GPSIM node nrx
' E2E-GPSIM attach nrx portc7 U1.TXPIN
' E2E-GPSIM U1.console = true
' E2E-GPSIM U1.tx = 131
' E2E-CYCLES 40000000
DECLARE OPTIMISER_LEVEL = 1
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DECLARE HSERIAL_PARITY EVEN
DIM RX AS BYTE
DIM PERR AS BYTE
DIM TOUT AS BYTE
DIM GOOD AS BYTE
PERR = 0
TOUT = 0
GOOD = 0
HRSOUT 7
HRSIN {PARITYBAD}, RX
GOOD = 1
PARITYBAD:
PERR = 1
WAITSTART:
HRSIN {100, TIMEDOUT, PARITYBAD}, RX
GOOD = 2
TIMEDOUT:
TOUT = 1
' EXPECT RX = 0
' EXPECT PERR = 1
' EXPECT TOUT = 1
' EXPECT GOOD = 0
' EXPECT USART = <87>
' EXPECT CYCLES FROM WAITSTART TO TIMEDOUT = 1661130
