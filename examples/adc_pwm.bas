' Turn a knob, change a brightness: an analogue reading drives a PWM output.
'
' A potentiometer's wiper is on AN0 (RA0) and an LED on the CCP1 pin (RC2). ADIN reads the
' voltage as a number from 0 to 1023 (10 bits, 0 V to 5 V); HPWM sets the hardware PWM's duty
' cycle from 0 (always off) to 255 (always on) at the frequency given in Hz.
'
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup vsrc
' E2E-GPSIM vsrc.voltage = 3.75
' E2E-GPSIM node na0
' E2E-GPSIM attach na0 porta0 vsrc.pin
DIM READING AS WORD
DIM DUTY AS BYTE
DIM PASSES AS BYTE

ADCON1 = $0E                    ' AN0 analogue, the other pins digital (the simulated chip's way)
FOR PASSES = 1 TO 3             ' on the board: loop for ever
  READING = ADIN 0              ' 0 ... 1023
  DUTY = READING / 4            ' 0 ... 255
  HPWM 1, DUTY, 5000            ' channel 1 (CCP1 on RC2), 5 kHz
  DELAYMS 20
NEXT
END

' 3.75 V of 5 V reads three quarters of the range: 767, a duty of 191 (75 %). The CCP1 module is in
' PWM mode (CCP1CON bits 3 and 2 set) and RC2 is an output.
' EXPECT READING = 767
' EXPECT DUTY = 191
' EXPECT CCP1CON.3 = 1
' EXPECT CCP1CON.2 = 1
' EXPECT TRISC.2 = 0
