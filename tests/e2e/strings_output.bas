' LEFT$, RIGHT$ and MID$ as items of the output lists: each goes into a temporary string that is
' sent up to its zero. HRSOUT and HSEROUT against gpsim's usart module U1 (RC6, 9600 baud, the
' divide-by-16 16-bit mode: gpsim stalls with BRG16 and BRGH both set); BUSOUT to gpsim's 24C02
' model (SDA on RA0, SCL on RA1, pulled up), read back with BUSIN; the source from RAM and from a
' quoted string in code memory.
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
' E2E-GPSIM module load pullup psda
' E2E-GPSIM module load pullup pscl
' E2E-GPSIM module load I2C-EEPROM2k ee
' E2E-GPSIM node sda
' E2E-GPSIM node scl
' E2E-GPSIM attach sda porta0 ee.SDA psda.pin
' E2E-GPSIM attach scl porta1 ee.SCL pscl.pin
' E2E-CYCLES 40000000
DECLARE HSERIAL_SPBRG 415
DECLARE HSERIAL_TXSTA 32
DIM T AS STRING * 20
DIM E AS STRING * 4
DIM DST[5] AS BYTE
DIM D0 AS BYTE
DIM D1 AS BYTE
DIM D2 AS BYTE
DIM D3 AS BYTE
DIM D4 AS BYTE
DIM N AS BYTE
T = "Hello World"
E = ""
N = 3
HRSOUT LEFT$(T, N), "-", MID$(T, 7, 3), RIGHT$(T, 2), RIGHT$(E, 2)
HSEROUT [MID$("abcdef", 2, 3), LEFT$(T, 0), "."]
DST[4] = 99
BUSOUT $A0, 16, [LEFT$(T, 4)]
DELAYMS 10
BUSOUT $A0, 20, [0, MID$("xyz", 2, 9)]
DELAYMS 10
BUSOUT $A0, [16]
BUSIN $A0, [STR DST\4]
D0 = DST[0] : D1 = DST[1] : D2 = DST[2] : D3 = DST[3] : D4 = DST[4]
BUSOUT $A0, [21]
BUSIN $A0, [N]
' The last characters are still in the port when HSEROUT returns.
DELAYMS 3
END
' EXPECT USART = Hel-Worldbcd.
' EXPECT D0 = 72
' EXPECT D1 = 101
' EXPECT D2 = 108
' EXPECT D3 = 108
' EXPECT D4 = 99
' EXPECT N = 121
