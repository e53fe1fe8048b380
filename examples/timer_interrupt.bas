' A timer interrupt that counts while the main program does its own work.
'
' Timer 0 overflows every 4,096 instruction cycles here (8 bits, prescaler 1:16: 256 us at
' 64 MHz). Each overflow sets INTCON bit 2 (TMR0IF) and, with interrupts enabled, jumps to the
' handler named by ON_INTERRUPT. The handler must clear the flag, or it runs again at once.
'
' The handler lives between HIGH_INT_SUB_START and HIGH_INT_SUB_END, and CONTEXT SAVE / CONTEXT
' RESTORE keep the interrupted program's working registers (W, STATUS, BSR, the pointers and the
' compiler's own temporaries) intact, so the main loop never sees the interruption.
'
' The main loop shows the count on the LCD (pins as in lcd_counter.bas) until 50 ticks have passed.
'
' E2E-CYCLES 60000000
DIM TICKS AS WORD
DIM SHOWN AS WORD
DIM OK AS BYTE

ON_INTERRUPT GOTO TIMER_TICK    ' where the hardware goes on an interrupt
GOTO MAIN                       ' jump over the handler

HIGH_INT_SUB_START
TIMER_TICK:
  CONTEXT SAVE
  IF INTCON.2 = 1 THEN          ' timer 0 overflowed
    INC TICKS
    INTCON.2 = 0                ' clear the flag
  ENDIF
  CONTEXT RESTORE               ' back to where the main program was
HIGH_INT_SUB_END

MAIN:
  CLS                           ' clear the display before the timer starts
  TICKS = 0
  T0CON = %11000011             ' timer 0 on, 8 bits, instruction clock, prescaler 1:16
  INTCON = %10100000            ' GIE (all interrupts) and TMR0IE (timer 0) on
  REPEAT
    SHOWN = TICKS
    PRINT AT 1, 1, "Ticks: ", DEC5 SHOWN
  UNTIL SHOWN >= 50
  INTCON.7 = 0                  ' interrupts off
  OK = 0
  IF SHOWN < 60 AND TICKS >= SHOWN THEN OK = 1
END

' The loop ends once the display has shown 50 or more (each pass of the loop takes a few ticks, so
' fewer than 60), and the handler went on counting while the main loop printed.
' EXPECT OK = 1
' EXPECT INTCON.7 = 0
