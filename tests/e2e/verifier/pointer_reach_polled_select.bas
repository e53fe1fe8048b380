' A polled handler whose TOUPPER writes its string through FSR0, and a SELECT whose branches send
' a number through SEROUT and write a STR$ into a string in the low bytes: the handler's writes
' stay in its string, so the channel byte set before each call stays known.
' VERIFIER FINDS NOTHING
DIM BKD AS DWORD
DIM HS AS STRING * 6
DIM N AS BYTE
DIM A AS BYTE
DIM VS AS STRING * 10
ON INTERRUPT GOTO IHR
INTCON = %10000000
BKD = 1234
A = 250
INTCON.7 = 0
SELECT CASE A + 5
  CASE > 253
    SEROUT PORTC.1, 84, [SDEC BKD, "FT"]
  TCASE > 247
    VS = STR$(DEC A) + "nxD"
ENDSELECT
END
DISABLE
IHR:
HS = TOUPPER(HS)
N = N + 1
INTCON.7 = 1
RESUME
ENABLE
' EXPECT N = 1
' EXPECT VS = "250nxD"
