DEVICE 18F25K20
x = STR$(y+1) ; c
(* open
 still *) high PORTB.0
@ movlw 1
"a""b" $FFZ %102 25K
