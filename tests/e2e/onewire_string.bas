' OWRITE of a STRING sends each of its characters: the string's loop reads through FSR0, which
' the bit routine moves to the pin's port, and keeps it across each byte (only the first character
' went out right: gpsim's DS18B20 stored TL 255, not 66). The scratchpad is written with the
' string's two characters as TH and TL and read back; the string and its guards stay as they were.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module library libgpsim_extras
' E2E-GPSIM module load pullup pu
' E2E-GPSIM module load DS18B20 ds
' E2E-GPSIM node ow
' E2E-GPSIM attach ow portb0 ds.pin pu.pin
DIM G0 AS BYTE
DIM S AS STRING * 4
DIM G1 AS BYTE
DIM T0 AS BYTE
DIM T1 AS BYTE
DIM TH AS BYTE
DIM TL AS BYTE
G0 = 90 : G1 = 91
S = "AB"
OWRITE PORTB.0, 1, [$CC, $4E, S, $7F]   ' skip ROM, write scratchpad: TH, TL, configuration
OWRITE PORTB.0, 1, [$CC, $BE]           ' skip ROM, read scratchpad
OREAD PORTB.0, 2, [T0, T1, TH, TL]
END
' EXPECT TH = 65
' EXPECT TL = 66
' EXPECT S = "AB"
' EXPECT G0 = 90
' EXPECT G1 = 91
