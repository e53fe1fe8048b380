' A slave that does not acknowledge a byte written through the MSSP: gpsim's module never sets
' ACKSTAT by itself, so the run stops where the routine reads it and sets it (SSPCON2 = $40), as
' a slave's NACK would. The routine must stop the transfer and return the carry and PP4 bit 0 set.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup psda
' E2E-GPSIM module load pullup pscl
' E2E-GPSIM node sda
' E2E-GPSIM node scl
' E2E-GPSIM attach sda portc4 psda.pin
' E2E-GPSIM attach scl portc3 pscl.pin
' E2E-GPSIM break e {hbus@ackst}
' E2E-GPSIM run
' E2E-GPSIM sspcon2 = 0x40
' E2E-GPSIM clear 0
DIM NACK AS BYTE
HBUSOUT $B0, 0, [1]
NACK = STATUS & 1
END
' EXPECT NACK = 1
' EXPECT PP4.0 = 1
' EXPECT BPF.7 = 0
' EXPECT BPF.6 = 0
