' Variables declared AT the lowest addresses of the access RAM, where the compiler places its own
' system bytes (work registers, expression temporaries, the polled check's copies of PROD and of
' the handler's registers). The system bytes are placed around the AT bytes: each guard keeps
' its value while the program multiplies, divides, uses the software stack and runs a polled
' handler that saves PROD and its work registers (they overwrote G0 before, which sat at 0).
DECLARE STACK_SIZE = 20
DIM G0 AS BYTE AT $00
DIM G1 AS BYTE AT $01
DIM GW AS WORD AT $02
DIM G4 AS BYTE AT $04
DIM GA[4] AS BYTE AT $06
DIM GD AS DWORD AT $0B
DIM G15 AS BYTE AT $0F
DIM G32 AS BYTE AT $20
DIM A AS WORD
DIM K AS WORD
DIM KS AS DWORD
DIM H AS WORD
DIM N AS BYTE
DIM I AS BYTE
DIM R AS WORD
DIM RS AS DWORD
DIM D AS DWORD
DIM Q AS DWORD
DIM QBAD AS BYTE
ON INTERRUPT GOTO HANDLER
GOTO MAIN
DISABLE
HANDLER:
H = N * 1234
H = H / 7
N = N + 1
INTCON.7 = 1
RESUME
ENABLE
TRIPLE:
  POP R
  RETURN R * 3 + 1
MAIN:
G0 = 11 : G1 = 12 : GW = 4660 : G4 = 14
GA[0] = 60 : GA[1] = 61 : GA[2] = 62 : GA[3] = 63
GD = 305419896 : G15 = 15 : G32 = 32
A = 1000
FOR I = 1 TO 10
  K = A * 300
  INTCON.7 = 0
  K = DIV32 7
  KS = KS + K
  GOSUB TRIPLE [I + 100], R
  RS = RS + R
  D = I * 100019
  Q = D / 100019
  IF Q <> I THEN QBAD = QBAD + 1
NEXT
END
' EXPECT G0 = 11
' EXPECT G1 = 12
' EXPECT GW = 4660
' EXPECT G4 = 14
' EXPECT GA[0] = 60
' EXPECT GA[1] = 61
' EXPECT GA[2] = 62
' EXPECT GA[3] = 63
' EXPECT GD = 305419896
' EXPECT G15 = 15
' EXPECT G32 = 32
' EXPECT KS = 428570
' EXPECT RS = 3175
' EXPECT QBAD = 0
' EXPECT N = 10
