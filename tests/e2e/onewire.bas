' OWRITE and OREAD with gpsim's DS18B20 model on RB0 and a pull-up on RB1 with no device: the
' reset is 500 µs low (8,000 cycles at 64 MHz) and the device's presence pulse keeps OREAD from
' its presence label, which OREAD on RB1 takes.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module library libgpsim_extras
' E2E-GPSIM module load pullup pu
' E2E-GPSIM module load pullup pu2
' E2E-GPSIM module load DS18B20 ds
' E2E-GPSIM node ow
' E2E-GPSIM node ow2
' E2E-GPSIM attach ow portb0 ds.pin pu.pin
' E2E-GPSIM attach ow2 portb1 pu2.pin
DIM PRESENT AS BYTE
DIM ABSENT AS BYTE
DIM X AS BYTE
OWRITE PORTB.0, 1, [$01]
PRESENT = 1
OREAD PORTB.0, 1, NODEVICE, [X]
PRESENT = 2
NODEVICE:
ABSENT = 0
OREAD PORTB.1, 1, NOTHERE, [X]
ABSENT = 2
GOTO FINISHED
NOTHERE:
ABSENT = 1
FINISHED:
END
' EXPECT PRESENT = 2
' EXPECT ABSENT = 1
