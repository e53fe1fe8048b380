' DIG as an operator on a DWORD value (and on a constant above 65535): the digit of the whole
' value, by the 32-bit routine, whatever the digit number's type and the result's width. The low
' word alone gave the wrong digit (1234567890 DIG 3 read 722 and gave 0). Values worked out beside
' the program: dig(v, n) = (|v| // 10^(n & 255)) % 10, the magnitude of a negative signed DWORD.
DIM D AS DWORD
DIM D2 AS DWORD
DIM DN AS DWORD
DIM E AS DWORD
DIM N AS BYTE
DIM I AS BYTE
DIM W AS WORD
DIM WN AS WORD
DIM BT AS BIT
DIM DSUM AS DWORD
DIM R10 AS BYTE
DIM R3 AS BYTE
DIM RW AS BYTE
DIM RD AS BYTE
DIM RC AS BYTE
DIM RK AS BYTE
DIM RL AS BYTE
DIM RH AS BYTE
DIM RP AS BYTE
DIM RS AS BYTE
DIM RQ AS BYTE
DIM RF AS BYTE
DIM RX AS BYTE
DIM RM0 AS BYTE
DIM RM6 AS BYTE
DIM RB AS BYTE
DIM RT AS BYTE
DIM RE AS BYTE
DIM RLOW AS BYTE
D = 1234567890
DSUM = 0
FOR I = 9 TO 0 STEP -1
    N = D DIG I                     ' every digit, from the top: the value again
    DSUM = DSUM * 10 + N
NEXT
R10 = D DIG 10                      ' none past the last
R3 = D DIG 3                        ' a constant digit number
N = 2
E = D DIG N                         ' into a DWORD
N = 5
W = D DIG N                         ' into a WORD
WN = 9
RW = D DIG WN                       ' a WORD digit number
DN = 1
RD = D DIG DN                       ' a DWORD digit number
N = 4
RC = 1234567890 DIG N               ' a constant above 65535
RK = 70000 DIG N
D2 = 65536                          ' low word 0: the old reading gave 0 for every digit
RL = D2 DIG 0
N = 1
RH = D2 DIG N
N = 3
RP = D DIG N + 1                    ' the digit, then + 1
RS = 0
IF D DIG N = 7 THEN RS = 1          ' in a condition
N = 1
BT = D DIG N                        ' bit 0 of the digit 9
N = 0
RQ = (D + 1) DIG N                  ' an expression as the value
N = 12
RF = D DIG N
RX = D DIG 259                      ' the digit number's low byte counts: 3
D2 = -1234567                       ' a negative DWORD: the digits of its magnitude
RM0 = D2 DIG 0
N = 6
RM6 = D2 DIG N
RB = DIG D, 3                       ' the function form agrees
W = 1234                            ' the word forms are as before
N = 1
RT = W DIG N
RE = W DIG 3
RLOW = D.WORD0 DIG 3                ' the low word alone, when that is what is meant: 722
END
' EXPECT DSUM = 1234567890
' EXPECT R10 = 0
' EXPECT R3 = 7
' EXPECT E = 8
' EXPECT W = 1234
' EXPECT RW = 1
' EXPECT RD = 9
' EXPECT RC = 6
' EXPECT RK = 7
' EXPECT RL = 6
' EXPECT RH = 3
' EXPECT RP = 8
' EXPECT RS = 1
' EXPECT BT = 1
' EXPECT RQ = 1
' EXPECT RF = 0
' EXPECT RX = 7
' EXPECT RM0 = 7
' EXPECT RM6 = 1
' EXPECT RB = 7
' EXPECT RT = 3
' EXPECT RE = 1
' EXPECT RLOW = 0
