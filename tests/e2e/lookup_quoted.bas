' Quoted items in the lists of LOOKUP, LOOKDOWN, LOOKUPL and LOOKDOWNL: a quoted string adds one
' entry per character, its code; a one-character item is one entry (it used to add the digits of
' its code, "A" the entries 54 and 53, and shift every later entry); "" adds none. As statements
' and as functions, with numbers and variables between the quoted items.
DIM I AS BYTE
DIM B AS BYTE
DIM P AS BYTE
DIM W AS WORD
DIM Q AS BYTE
DIM B2 AS BYTE
DIM B3 AS BYTE
DIM B4 AS BYTE
DIM P2 AS BYTE
DIM P3 AS BYTE
DIM P4 AS BYTE
DIM W2 AS WORD
DIM W3 AS WORD
DIM W4 AS WORD
DIM Q2 AS BYTE
DIM Q3 AS BYTE
DIM Q4 AS BYTE
DIM FB AS BYTE
DIM FP AS BYTE
DIM FW AS WORD
DIM FQ AS BYTE
DIM WV AS WORD
B = 99
P = 99
W = 99
Q = 99
P4 = 99
Q4 = 99
WV = 1234
I = 1
LOOKUP I, ["A", "B", "C"], B
LOOKDOWN "C", ["A", "B", "C"], P
LOOKUPL I, ["A", "B", "C"], W
LOOKDOWNL "C", ["A", "B", "C"], Q
' Entries 65, 88, 89, 90, 7, 10: the string "XYZ" three, the escape \n one.
I = 4
LOOKUP I, ["A", "XYZ", 7, "\n"], B2
I = 5
LOOKUP I, ["A", "XYZ", 7, "\n"], B3
LOOKDOWN 7, ["A", "XYZ", 7, "\n"], P2
LOOKDOWN "Z", ["A", "XYZ", 7, "\n"], P3
LOOKDOWN "B", ["A", "XYZ", 7, "\n"], P4
' Entries 1000, 65, 66, 67, 1234 (WV read at run time), 33.
I = 3
LOOKUPL I, [1000, "A", "BC", WV, "!"], W2
I = 4
LOOKUPL I, [1000, "A", "BC", WV, "!"], W3
I = 5
LOOKUPL I, [1000, "A", "BC", WV, "!"], W4
LOOKDOWNL "!", [1000, "A", "BC", WV, "!"], Q2
LOOKDOWNL "B", < ["A", "B", "C"], Q3
LOOKDOWNL 500, < ["A", "B", "C"], Q4
' "" has no characters: "B" is entry 1.
I = 1
LOOKUP I, ["", "A", "B", ""], B4
' The function forms.
I = 2
FB = LOOKUP I, ["A", "B", "C"]
FP = LOOKDOWN "B", ["A", "B", "C"]
FW = LOOKUPL I, ["A", "B", "C"]
FQ = LOOKDOWNL "A", ["A", "B", "C"]
END
' EXPECT B = 66
' EXPECT P = 2
' EXPECT W = 66
' EXPECT Q = 2
' EXPECT B2 = 7
' EXPECT B3 = 10
' EXPECT P2 = 4
' EXPECT P3 = 3
' EXPECT P4 = 99
' EXPECT W2 = 67
' EXPECT W3 = 1234
' EXPECT W4 = 33
' EXPECT Q2 = 5
' EXPECT Q3 = 2
' EXPECT Q4 = 99
' EXPECT B4 = 66
' EXPECT FB = 67
' EXPECT FP = 1
' EXPECT FW = 67
' EXPECT FQ = 0
