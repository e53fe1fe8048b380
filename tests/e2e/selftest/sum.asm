; Harness self-test: written in the shape the compiler gives its output (a LIST line, the
; variable listing, code from address 0, the closing loop and the __EOF label), so the runner
; reads it the way it reads a compiled program.
; EXPECT SUM = 55
; EXPECT COUNT = 0
; EXPECT FLAGS = $81
; EXPECT DONE = 1
; EXPECT NEGATIVE = -2
; EXPECT BIG = 305419896
; EXPECT B = 7
; EXPECT PORTVAL = 1
; EXPECT PI = 3.1415927
; EXPECT ARR[2] = 9
; EXPECT WARR[1] = 1000
; EXPECT POKED = $33
; EXPECT CONFIG1H = $02
; E2E-GPSIM prodl = 0x33
 LIST  P = 18F25K20, f = INHX32, w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255, t=ON
;[Variable Listing]
;SUM,0060,DT_WORD,2
;COUNT,0062,DT_BYTE,1
;FLAGS,0063,DT_BYTE,1
;DONE,0063.0,DT_BIT
;NEGATIVE,0100,DT_WORD,2
;BIG,0064,DT_DWORD,4
;PI,006A,DT_MCHP_FLOAT,4
;ARR,0070,DT_BYTE,4
;WARR,0074,DT_WORD,6
;[End Listing]
SUM = 96
SUMH = 97
COUNT = 98
FLAGS = 99
NEGATIVE = 256
BIG = 100
_B = 104
PORTVAL = 105
PI = 106
ARR = 112
WARR = 116
POKED = 122
#define DONE FLAGS,0
ADCON1 EQU 0X0FC1
PORTA EQU 0X0F80
BSR EQU 0X0FE0
	ORG 0
	clrf SUM,0
	clrf SUMH,0
	movlw 10
	movwf COUNT,0
Add@lb
	movf COUNT,W,0
	addwf SUM,F,0
	movlw 0
	addwfc SUMH,F,0
	decfsz COUNT,F,0
	bra Add@lb
	movlw 0x80
	movwf FLAGS,0
	bsf DONE
	movlb 1
	movlw 0xFE
	movwf NEGATIVE & 0xFF,1
	setf (NEGATIVE + 1) & 0xFF,1
	movlb 0
	movlw 0x78
	movwf BIG,0
	movlw 0x56
	movwf BIG + 1,0
	movlw 0x34
	movwf BIG + 2,0
	movlw 0x12
	movwf BIG + 3,0
	movlw 7
	movwf _B,0
	; pi in Microchip's format: exponent first, then sign and mantissa
	movlw 0x80
	movwf PI,0
	movlw 0x49
	movwf PI + 1,0
	movlw 0x0F
	movwf PI + 2,0
	movlw 0xDB
	movwf PI + 3,0
	movlw 9
	movwf ARR + 2,0
	movlw 0xE8
	movwf WARR + 2,0
	movlw 0x03
	movwf WARR + 3,0
	; gpsim set PRODL before the run (the E2E-GPSIM line above)
	movff 0xFF3, POKED
	; the runner set ADCON1 to 0x0F before the run
	clrf PORTVAL,0
	movlw 0x0F
	cpfseq ADCON1,0
	bra Stop@lb
	incf PORTVAL,F,0
Stop@lb
	bra Stop@lb
LIST
__EOF
	CONFIG FOSC = HS
	END
