' Blink an LED: the board's "hello world".
'
' An LED with its series resistor sits on pin RB0 (PORTB bit 0). HIGH makes the pin an output and
' drives it to 5 V, LOW drives it to 0 V, and DELAYMS waits a number of milliseconds, counted for
' the crystal the program declares (64 MHz unless DECLARE XTAL says otherwise).
'
' Compile it and write it into the board: F10 in TarvelIDE; or in a terminal, in this file's folder,
'     tarvel blink.bas             (both programs are in the installed tree, build/dist/ of the
'     Tarvel18_Loader blink.hex    Tarvel sources: put that folder on PATH, or write it in front)
'
MAIN:
  HIGH PORTB.0                ' LED on
  DELAYMS 500                 ' half a second
  LOW PORTB.0                 ' LED off
  DELAYMS 500
  GOTO MAIN                   ' and again, for as long as the board has power

' What the test checks: the program never ends, so the simulation stops it after 2.2 seconds
' (35,200,000 instruction cycles at 64 MHz). By then RB0 has gone from input (Z) to an output,
' high and low twice, and high a third time; each state lasts half a second (8,000,000 cycles,
' give or take the few the loop itself takes).
' E2E-RUN-CYCLES 35200000
' EXPECT PIN RB0 = Z 0 1 0 1 0 1
