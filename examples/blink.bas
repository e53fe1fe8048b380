' Blink an LED: the board's "hello world".
'
' An LED with its series resistor sits on pin RB0 (PORTB bit 0). HIGH makes the pin an output and
' drives it to 5 V, LOW drives it to 0 V, and DELAYMS waits a number of milliseconds, exact at the
' crystal the program declares (64 MHz unless DECLARE XTAL says otherwise).
'
' This version blinks five times and stops, so that the test suite can check it; on the board you
' would loop for ever: replace the FOR ... NEXT with   MAIN: ... GOTO MAIN
'
' Compile and write it into the board:
'     tarvel blink.bas
'     Tarvel18_Loader blink.hex
'
' E2E-CYCLES 90000000
DIM BLINKS AS BYTE            ' a BYTE holds 0 to 255

FOR BLINKS = 1 TO 5
  HIGH PORTB.0                ' LED on
  DELAYMS 250                 ' a quarter of a second
  LOW PORTB.0                 ' LED off
  DELAYMS 250
NEXT
END

' What the test checks: the loop ran five times, and RB0 went from input (Z) to high and low five
' times, each state lasting 250 ms (4,000,000 instruction cycles at 64 MHz, give or take the
' handful of cycles the loop itself takes).
' EXPECT BLINKS = 6
' EXPECT PIN RB0 = Z 0 1 0 1 0 1 0 1 0 1 0
