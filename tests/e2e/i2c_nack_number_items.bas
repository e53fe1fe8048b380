' A transfer that failed stays failed through a number item: the number routines kept their
' leading-zero flag in the bit of BPF that marks a failed transfer, so after a NACK a DEC or HEX
' item cleared the mark, its digits went out as a new transfer (the first digit taken for a
' control byte) and the statement ended with the carry clear. BUSOUT to a control byte no slave
' answers ($B0) on RB6/RB7 beside gpsim's 24C02 model, and HBUSOUT on the MSSP (RC4/RC3) with a
' NACK injected where the routine reads ACKSTAT (gpsim's module never sets it by itself), then
' cleared (last: the module does not carry out a transfer after that in gpsim). The carry and
' PP4 bit 0 after each; the transfers that go through are read back. Guards beside the array.
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pullup psda
' E2E-GPSIM module load pullup pscl
' E2E-GPSIM module load I2C-EEPROM2k ee
' E2E-GPSIM node sda
' E2E-GPSIM node scl
' E2E-GPSIM attach sda portb6 ee.SDA psda.pin
' E2E-GPSIM attach scl portb7 ee.SCL pscl.pin
' E2E-GPSIM module load pullup hsda
' E2E-GPSIM module load pullup hscl
' E2E-GPSIM module load I2C-EEPROM2k eh
' E2E-GPSIM node sda2
' E2E-GPSIM node scl2
' E2E-GPSIM attach sda2 portc4 eh.SDA hsda.pin
' E2E-GPSIM attach scl2 portc3 eh.SCL hscl.pin
' E2E-GPSIM break e {HN1}
' E2E-GPSIM run
' E2E-GPSIM clear 10
' E2E-GPSIM break e {hbus@ackst}
' E2E-GPSIM run
' E2E-GPSIM sspcon2 = 0x40
' E2E-GPSIM clear 10
' E2E-GPSIM break e {HN1_E}
' E2E-GPSIM run
' E2E-GPSIM sspcon2 = 0
' E2E-GPSIM clear 10
DECLARE SDA_PIN PORTB.6
DECLARE SCL_PIN PORTB.7
DIM G1 AS BYTE
DIM RD[3] AS BYTE
DIM G2 AS BYTE
DIM B AS BYTE
DIM W AS WORD
DIM C1 AS BYTE
DIM P1 AS BYTE
DIM C2 AS BYTE
DIM C3 AS BYTE
DIM C4 AS BYTE
DIM P4 AS BYTE
DIM C5 AS BYTE
DIM X AS BYTE
DIM H AS WORD
DIM C6 AS BYTE
DIM Y AS BYTE
DIM Z AS BYTE
DIM V AS BYTE
G1 = 11 : G2 = 22
RD[0] = 1 : RD[1] = 1 : RD[2] = 1
B = 123 : W = 4567
BUSOUT $B0, 16, [DEC B]
C1 = STATUS & 1
P1 = PP4 & 1
BUSOUT $B0, 16, [B, HEX W, 5]
C2 = STATUS & 1
BUSOUT $A0, 16, [DEC B]
C3 = STATUS & 1
DELAYMS 6
BUSOUT $A0, [16]
BUSIN $A0, [STR RD\3]
HBUSOUT $A0, 40, [DEC B]
C5 = STATUS & 1
DELAYMS 6
HBUSIN $A0, 41, [H]
' GPR is a work register of other routines: its bit 0 left set marks no failed transfer.
GPR = 255
BUSOUT $A0, 24, [7, 8]
C6 = STATUS & 1
DELAYMS 6
GPR = 255
BUSOUT $A0, [24]
GPR = 255
BUSIN $A0, [Y]
GPR = 255
I2COUT PORTB.6, PORTB.7, $A0, 25, [9]
DELAYMS 6
I2COUT PORTB.6, PORTB.7, $A0, [25]
GPR = 255
I2CIN PORTB.6, PORTB.7, $A0, [Z]
GPR = 255
HBUSOUT $A0, 48, [6]
DELAYMS 6
GPR = 255
V = HBUSIN $A0, 48
GPR = 255
BSTART
BSTOP
HN1:
HBUSOUT $B0, 40, [B, DEC W]
C4 = STATUS & 1
HN1_E:
P4 = PP4 & 1
END
' EXPECT C1 = 1
' EXPECT P1 = 1
' EXPECT C2 = 1
' EXPECT C3 = 0
' EXPECT RD[0] = 49
' EXPECT RD[1] = 50
' EXPECT RD[2] = 51
' EXPECT C4 = 1
' EXPECT P4 = 1
' EXPECT C5 = 0
' EXPECT H = $3233
' EXPECT C6 = 0
' EXPECT Y = 7
' EXPECT Z = 9
' EXPECT V = 6
' EXPECT G1 = 11
' EXPECT G2 = 22
