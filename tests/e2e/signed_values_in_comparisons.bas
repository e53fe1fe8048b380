' A "-" or "~" before an array element, a STRING element or a function's value in a comparison is
' applied in the comparison's width (16 bits beside a WORD, 32 beside a DWORD), in IF, WHILE,
' UNTIL and CASE, on either side: W = 65531 is -5 in 16 bits, D = -5 a DWORD.
DECLARE STACK_SIZE = 8
DIM W AS WORD
DIM WN AS WORD
DIM WS AS WORD
DIM D AS DWORD
DIM DS AS DWORD
DIM A[3] AS BYTE
DIM WA[3] AS WORD
DIM K AS BYTE
DIM B AS BYTE
DIM S AS STRING * 8
DIM W2 AS WORD
DIM W25 AS WORD
DIM FQ AS FLOAT
DIM N AS BYTE
DIM RI AS DWORD
DIM RD AS DWORD
DIM RM AS DWORD
DIM RF AS DWORD
DIM RW AS BYTE
DIM RU AS BYTE
DIM RC AS WORD
DIM RX AS BYTE
W = 65531 : WN = 65530 : WS = 65470 : D = -5 : DS = -66 : A[1] = 5 : WA[1] = 5 : K = 1 : S = "ABCDE"
W2 = 5 : W25 = 25 : FQ = 9.0 : B = 1
EWRITE 0, [5]
RI = 0 : RD = 0 : RM = 0 : RF = 0
' Each form on the right of "=" against the WORD, then on the left.
IF W = -A[1] THEN RI = RI | 1
IF W = -A[K] THEN RI = RI | 2
WREG = 1
IF W = -A[WREG] THEN RI = RI | 4
IF WS = -S[K] THEN RI = RI | 8
IF W = -WA[K] THEN RI = RI | 16
IF WN = ~A[K] THEN RI = RI | 32
IF -A[K] = W THEN RI = RI | 64
IF ~A[K] = WN THEN RI = RI | 128
IF W > -A[K] THEN RI = RI | 256
IF W < -A[K] THEN RI = RI | 512
IF W >= -A[K] THEN RI = RI | 1024
IF W = -LEN(S) THEN RF = RF | 1
IF W = -ABS(W2) THEN RF = RF | 2
IF W = -ISQR(W25) THEN RF = RF | 4
IF W = -EREAD 0 THEN RF = RF | 8
IF W = -CREAD TBL THEN RF = RF | 16
IF W = -DIG 12345, 0 THEN RF = RF | 32
IF WN = ~LEN(S) THEN RF = RF | 64
IF -LEN(S) = W THEN RF = RF | 128
IF -SQR(FQ) < -2.99 THEN RF = RF | 256
IF -GETBIT B, 0 = 65535 THEN RF = RF | 512
IF W = -NCD 16 THEN RF = RF | 1024
' Beside a DWORD the sign is applied in 32 bits.
IF D = -A[K] THEN RD = RD | 1
IF D = -WA[K] THEN RD = RD | 2
IF DS = -S[K] THEN RD = RD | 4
IF -A[1] = D THEN RD = RD | 8
IF D = -ABS(W2) THEN RD = RD | 16
IF D = -LEN(S) THEN RD = RD | 32
IF -EREAD 0 = D THEN RD = RD | 64
IF D < -A[K] THEN RD = RD | 128
IF D > -WA[K] THEN RD = RD | 256
' WHILE and UNTIL.
N = 0
WHILE W = -A[K]
  N = N + 1 : BREAK
WEND
RW = N
N = 0
REPEAT
  N = N + 1
UNTIL W = -A[K] OR N > 3
RU = N
N = 0
WHILE D = -LEN(S)
  N = N + 1 : BREAK
WEND
RX = N
' CASE values after a WORD and a DWORD selector.
RC = 0
SELECT W
  CASE -A[K]
    RC = RC + 1
ENDSELECT
SELECT W
  CASE -WA[K]
    RC = RC + 10
ENDSELECT
SELECT D
  CASE -A[K]
    RC = RC + 100
ENDSELECT
SELECT WN
  CASE ~A[1]
    RC = RC + 1000
ENDSELECT
END
TBL: CDATA 5, 0
' EXPECT RI = 1279
' EXPECT RF = 2047
' EXPECT RD = 127
' EXPECT RW = 1
' EXPECT RU = 1
' EXPECT RX = 1
' EXPECT RC = 1111
