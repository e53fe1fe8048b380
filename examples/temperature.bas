' A small float calculation: convert a temperature and print it with its decimals.
'
' FLOAT variables hold real numbers (about 7 significant digits). The compiler works out constant
' parts of an expression while compiling and calls the floating-point routines for the rest.
' DEC2 prints a FLOAT with two decimals.
'
' The result goes out of the serial port (as in serial_echo.bas) at 9600 baud.
'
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
' E2E-CYCLES 40000000
DECLARE HSERIAL_BAUD 9600

DIM FAHRENHEIT AS FLOAT
DIM CELSIUS AS FLOAT
DIM WHOLE AS BYTE

FAHRENHEIT = 98.6                       ' body temperature
CELSIUS = FAHRENHEIT - 32               ' one operation at a time is the
CELSIUS = CELSIUS * 5 / 9               ' surest: FLOAT expressions take three operands at most
WHOLE = CELSIUS                         ' a FLOAT into a BYTE: rounded to a whole number
HRSOUT DEC1 FAHRENHEIT, "F = ", DEC2 CELSIUS, "C", 13, 10
DELAYMS 5                               ' let the last characters leave the port
END

' EXPECT CELSIUS = 37.0 ~ 1e-5
' EXPECT WHOLE = 37
' EXPECT USART = 98.6F = 37.00C\r\n
