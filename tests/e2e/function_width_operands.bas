' A function whose value needs 32 bits (ABS of a DWORD holding 70000) keeps them wherever it
' stands: pushed (alone, in brackets, as a GOSUB argument), as the value LOOKDOWNL looks for,
' before DIG, and in an expression whose target is a WORD or a BYTE. Each of these used to take
' the value in 16 bits, 4464.
DECLARE STACK_SIZE = 30
DIM D AS DWORD
DIM V AS WORD
DIM C AS BYTE
DIM P1 AS DWORD
DIM P2 AS DWORD
DIM P3 AS DWORD
DIM R AS BYTE
DIM R2 AS BYTE
DIM G AS BYTE
DIM V2 AS WORD
D = 70000
V = (ABS D) / 2
C = (ABS D) // 10
V2 = (ABS D) - 65000
PUSH (ABS D) : POP P1
PUSH ABS D : POP P2
GOSUB TAKE [ABS D]
GOTO GO_ON
TAKE:
  POP P3
  RETURN
GO_ON:
R = 9 : LOOKDOWNL (ABS D), [1, 4464], R
R2 = 9 : LOOKDOWNL (ABS D), > [65535, 1000], R2
G = (ABS D) DIG 4
' EXPECT V = 35000
' EXPECT C = 0
' EXPECT V2 = 5000
' EXPECT P1 = 70000
' EXPECT P2 = 70000
' EXPECT P3 = 70000
' EXPECT R = 9
' EXPECT R2 = 0
' EXPECT G = 7
