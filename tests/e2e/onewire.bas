' OWRITE and OREAD against gpsim's DS18B20 model on RB0 with a pull-up: Read ROM ($33) after a
' reset gives the family code $28 as the first byte; a bit read in bit mode (4) takes one slot.
' OREAD on RB1, where no device is, takes its presence label.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module library libgpsim_extras
' E2E-GPSIM module load pullup pu
' E2E-GPSIM module load pullup pu2
' E2E-GPSIM module load DS18B20 ds
' E2E-GPSIM node ow
' E2E-GPSIM node ow2
' E2E-GPSIM attach ow portb0 ds.pin pu.pin
' E2E-GPSIM attach ow2 portb1 pu2.pin
DIM B AS BYTE
DIM R[7] AS BYTE
DIM BIT1 AS BYTE
DIM ABSENT AS BYTE
OWRITE PORTB.0, 1, [$33]
OREAD PORTB.0, 0, [B, STR R]
OREAD PORTB.0, 4, [BIT1]
ABSENT = 0
OREAD PORTB.1, 1, NODEV, [ABSENT]
ABSENT = 2
GOTO DONE
NODEV:
ABSENT = 1
DONE:
END
' EXPECT B = $28
' EXPECT BIT1 = 1
' EXPECT ABSENT = 1
