' SLEEP and NAP count watchdog periods (512 ms with the default configuration): SLEEP 10 is the
' nearest whole number of periods, 20; NAP 18MS to 288MS one period, NAP 1S two, NAP 2S four (also
' with the period number in a variable); SLEEP alone is one Sleep instruction. gpsim's watchdog
' runs on its own time base, so the program is checked by the sleeps it executes.
' E2E-GPSIM p18f2520.CONFIG2H = 0x01
' E2E-CYCLES 20000000
DECLARE WATCHDOG ON
DIM N AS BYTE
DIM DONE1 AS BYTE
SLEEP 10
NAP 18MS
NAP 1S
NAP 2S
N = 6 : NAP N
SLEEP
DONE1 = 1
' EXPECT SLEEPS = 32
' EXPECT DONE1 = 1
