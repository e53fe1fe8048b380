' IRIN against pulse-distance frames on RA4 (an infrared receiver's output: low while it sees
' the carrier), put there by a pulsegen at each statement's label, the leading mark begun the
' cycle after: a 9 ms mark, a 4.5 ms space, 32 bits least significant first (address, its
' complement, command, its complement), each a 562.5 us mark and a space of 562.5 us (0) or
' 1687.5 us (1), and a closing mark. IRIN gives the command, the address in the high byte of a
' WORD; 255 (65535) for a frame whose command complement is wrong, or with no frame on the line.
' Targets: a byte and a word placed at the ends of banks, elements at a variable and a constant
' index; guards beside the arrays.
' E2E-GPSIM frequency 64000000
' E2E-GPSIM module library libgpsim_modules
' E2E-GPSIM module load pulsegen pga4
' E2E-GPSIM node nra4
' E2E-GPSIM attach nra4 porta4 pga4.pin
' E2E-GPSIM pga4.initial = 5.0
' E2E-GPSIM module load pulsegen pgc5
' E2E-GPSIM node nrc5
' E2E-GPSIM attach nrc5 portc5 pgc5.pin
' E2E-GPSIM pgc5.initial = 0
' E2E-GPSIM break e {C1}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 1
' E2E-GPSIM pga4.set = cycles + 144001
' E2E-GPSIM pga4.clear = cycles + 216001
' E2E-GPSIM pga4.set = cycles + 225001
' E2E-GPSIM pga4.clear = cycles + 234001
' E2E-GPSIM pga4.set = cycles + 243001
' E2E-GPSIM pga4.clear = cycles + 270001
' E2E-GPSIM pga4.set = cycles + 279001
' E2E-GPSIM pga4.clear = cycles + 288001
' E2E-GPSIM pga4.set = cycles + 297001
' E2E-GPSIM pga4.clear = cycles + 324001
' E2E-GPSIM pga4.set = cycles + 333001
' E2E-GPSIM pga4.clear = cycles + 360001
' E2E-GPSIM pga4.set = cycles + 369001
' E2E-GPSIM pga4.clear = cycles + 378001
' E2E-GPSIM pga4.set = cycles + 387001
' E2E-GPSIM pga4.clear = cycles + 414001
' E2E-GPSIM pga4.set = cycles + 423001
' E2E-GPSIM pga4.clear = cycles + 432001
' E2E-GPSIM pga4.set = cycles + 441001
' E2E-GPSIM pga4.clear = cycles + 468001
' E2E-GPSIM pga4.set = cycles + 477001
' E2E-GPSIM pga4.clear = cycles + 486001
' E2E-GPSIM pga4.set = cycles + 495001
' E2E-GPSIM pga4.clear = cycles + 522001
' E2E-GPSIM pga4.set = cycles + 531001
' E2E-GPSIM pga4.clear = cycles + 540001
' E2E-GPSIM pga4.set = cycles + 549001
' E2E-GPSIM pga4.clear = cycles + 558001
' E2E-GPSIM pga4.set = cycles + 567001
' E2E-GPSIM pga4.clear = cycles + 594001
' E2E-GPSIM pga4.set = cycles + 603001
' E2E-GPSIM pga4.clear = cycles + 612001
' E2E-GPSIM pga4.set = cycles + 621001
' E2E-GPSIM pga4.clear = cycles + 648001
' E2E-GPSIM pga4.set = cycles + 657001
' E2E-GPSIM pga4.clear = cycles + 684001
' E2E-GPSIM pga4.set = cycles + 693001
' E2E-GPSIM pga4.clear = cycles + 720001
' E2E-GPSIM pga4.set = cycles + 729001
' E2E-GPSIM pga4.clear = cycles + 738001
' E2E-GPSIM pga4.set = cycles + 747001
' E2E-GPSIM pga4.clear = cycles + 756001
' E2E-GPSIM pga4.set = cycles + 765001
' E2E-GPSIM pga4.clear = cycles + 774001
' E2E-GPSIM pga4.set = cycles + 783001
' E2E-GPSIM pga4.clear = cycles + 792001
' E2E-GPSIM pga4.set = cycles + 801001
' E2E-GPSIM pga4.clear = cycles + 828001
' E2E-GPSIM pga4.set = cycles + 837001
' E2E-GPSIM pga4.clear = cycles + 864001
' E2E-GPSIM pga4.set = cycles + 873001
' E2E-GPSIM pga4.clear = cycles + 882001
' E2E-GPSIM pga4.set = cycles + 891001
' E2E-GPSIM pga4.clear = cycles + 900001
' E2E-GPSIM pga4.set = cycles + 909001
' E2E-GPSIM pga4.clear = cycles + 936001
' E2E-GPSIM pga4.set = cycles + 945001
' E2E-GPSIM pga4.clear = cycles + 972001
' E2E-GPSIM pga4.set = cycles + 981001
' E2E-GPSIM pga4.clear = cycles + 1008001
' E2E-GPSIM pga4.set = cycles + 1017001
' E2E-GPSIM pga4.clear = cycles + 1044001
' E2E-GPSIM pga4.set = cycles + 1053001
' E2E-GPSIM pga4.clear = cycles + 1062001
' E2E-GPSIM pga4.set = cycles + 1071001
' E2E-GPSIM pga4.clear = cycles + 1080001
' E2E-GPSIM pga4.set = cycles + 1089001
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C2}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 1
' E2E-GPSIM pga4.set = cycles + 144001
' E2E-GPSIM pga4.clear = cycles + 216001
' E2E-GPSIM pga4.set = cycles + 225001
' E2E-GPSIM pga4.clear = cycles + 252001
' E2E-GPSIM pga4.set = cycles + 261001
' E2E-GPSIM pga4.clear = cycles + 270001
' E2E-GPSIM pga4.set = cycles + 279001
' E2E-GPSIM pga4.clear = cycles + 288001
' E2E-GPSIM pga4.set = cycles + 297001
' E2E-GPSIM pga4.clear = cycles + 306001
' E2E-GPSIM pga4.set = cycles + 315001
' E2E-GPSIM pga4.clear = cycles + 324001
' E2E-GPSIM pga4.set = cycles + 333001
' E2E-GPSIM pga4.clear = cycles + 360001
' E2E-GPSIM pga4.set = cycles + 369001
' E2E-GPSIM pga4.clear = cycles + 378001
' E2E-GPSIM pga4.set = cycles + 387001
' E2E-GPSIM pga4.clear = cycles + 396001
' E2E-GPSIM pga4.set = cycles + 405001
' E2E-GPSIM pga4.clear = cycles + 414001
' E2E-GPSIM pga4.set = cycles + 423001
' E2E-GPSIM pga4.clear = cycles + 450001
' E2E-GPSIM pga4.set = cycles + 459001
' E2E-GPSIM pga4.clear = cycles + 486001
' E2E-GPSIM pga4.set = cycles + 495001
' E2E-GPSIM pga4.clear = cycles + 522001
' E2E-GPSIM pga4.set = cycles + 531001
' E2E-GPSIM pga4.clear = cycles + 558001
' E2E-GPSIM pga4.set = cycles + 567001
' E2E-GPSIM pga4.clear = cycles + 576001
' E2E-GPSIM pga4.set = cycles + 585001
' E2E-GPSIM pga4.clear = cycles + 612001
' E2E-GPSIM pga4.set = cycles + 621001
' E2E-GPSIM pga4.clear = cycles + 648001
' E2E-GPSIM pga4.set = cycles + 657001
' E2E-GPSIM pga4.clear = cycles + 666001
' E2E-GPSIM pga4.set = cycles + 675001
' E2E-GPSIM pga4.clear = cycles + 702001
' E2E-GPSIM pga4.set = cycles + 711001
' E2E-GPSIM pga4.clear = cycles + 738001
' E2E-GPSIM pga4.set = cycles + 747001
' E2E-GPSIM pga4.clear = cycles + 756001
' E2E-GPSIM pga4.set = cycles + 765001
' E2E-GPSIM pga4.clear = cycles + 774001
' E2E-GPSIM pga4.set = cycles + 783001
' E2E-GPSIM pga4.clear = cycles + 792001
' E2E-GPSIM pga4.set = cycles + 801001
' E2E-GPSIM pga4.clear = cycles + 828001
' E2E-GPSIM pga4.set = cycles + 837001
' E2E-GPSIM pga4.clear = cycles + 846001
' E2E-GPSIM pga4.set = cycles + 855001
' E2E-GPSIM pga4.clear = cycles + 882001
' E2E-GPSIM pga4.set = cycles + 891001
' E2E-GPSIM pga4.clear = cycles + 900001
' E2E-GPSIM pga4.set = cycles + 909001
' E2E-GPSIM pga4.clear = cycles + 918001
' E2E-GPSIM pga4.set = cycles + 927001
' E2E-GPSIM pga4.clear = cycles + 954001
' E2E-GPSIM pga4.set = cycles + 963001
' E2E-GPSIM pga4.clear = cycles + 990001
' E2E-GPSIM pga4.set = cycles + 999001
' E2E-GPSIM pga4.clear = cycles + 1026001
' E2E-GPSIM pga4.set = cycles + 1035001
' E2E-GPSIM pga4.clear = cycles + 1044001
' E2E-GPSIM pga4.set = cycles + 1053001
' E2E-GPSIM pga4.clear = cycles + 1080001
' E2E-GPSIM pga4.set = cycles + 1089001
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C3}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 1
' E2E-GPSIM pga4.set = cycles + 144001
' E2E-GPSIM pga4.clear = cycles + 216001
' E2E-GPSIM pga4.set = cycles + 225001
' E2E-GPSIM pga4.clear = cycles + 252001
' E2E-GPSIM pga4.set = cycles + 261001
' E2E-GPSIM pga4.clear = cycles + 270001
' E2E-GPSIM pga4.set = cycles + 279001
' E2E-GPSIM pga4.clear = cycles + 288001
' E2E-GPSIM pga4.set = cycles + 297001
' E2E-GPSIM pga4.clear = cycles + 306001
' E2E-GPSIM pga4.set = cycles + 315001
' E2E-GPSIM pga4.clear = cycles + 324001
' E2E-GPSIM pga4.set = cycles + 333001
' E2E-GPSIM pga4.clear = cycles + 360001
' E2E-GPSIM pga4.set = cycles + 369001
' E2E-GPSIM pga4.clear = cycles + 378001
' E2E-GPSIM pga4.set = cycles + 387001
' E2E-GPSIM pga4.clear = cycles + 396001
' E2E-GPSIM pga4.set = cycles + 405001
' E2E-GPSIM pga4.clear = cycles + 414001
' E2E-GPSIM pga4.set = cycles + 423001
' E2E-GPSIM pga4.clear = cycles + 450001
' E2E-GPSIM pga4.set = cycles + 459001
' E2E-GPSIM pga4.clear = cycles + 486001
' E2E-GPSIM pga4.set = cycles + 495001
' E2E-GPSIM pga4.clear = cycles + 522001
' E2E-GPSIM pga4.set = cycles + 531001
' E2E-GPSIM pga4.clear = cycles + 558001
' E2E-GPSIM pga4.set = cycles + 567001
' E2E-GPSIM pga4.clear = cycles + 576001
' E2E-GPSIM pga4.set = cycles + 585001
' E2E-GPSIM pga4.clear = cycles + 612001
' E2E-GPSIM pga4.set = cycles + 621001
' E2E-GPSIM pga4.clear = cycles + 648001
' E2E-GPSIM pga4.set = cycles + 657001
' E2E-GPSIM pga4.clear = cycles + 666001
' E2E-GPSIM pga4.set = cycles + 675001
' E2E-GPSIM pga4.clear = cycles + 702001
' E2E-GPSIM pga4.set = cycles + 711001
' E2E-GPSIM pga4.clear = cycles + 738001
' E2E-GPSIM pga4.set = cycles + 747001
' E2E-GPSIM pga4.clear = cycles + 756001
' E2E-GPSIM pga4.set = cycles + 765001
' E2E-GPSIM pga4.clear = cycles + 774001
' E2E-GPSIM pga4.set = cycles + 783001
' E2E-GPSIM pga4.clear = cycles + 792001
' E2E-GPSIM pga4.set = cycles + 801001
' E2E-GPSIM pga4.clear = cycles + 828001
' E2E-GPSIM pga4.set = cycles + 837001
' E2E-GPSIM pga4.clear = cycles + 846001
' E2E-GPSIM pga4.set = cycles + 855001
' E2E-GPSIM pga4.clear = cycles + 882001
' E2E-GPSIM pga4.set = cycles + 891001
' E2E-GPSIM pga4.clear = cycles + 900001
' E2E-GPSIM pga4.set = cycles + 909001
' E2E-GPSIM pga4.clear = cycles + 918001
' E2E-GPSIM pga4.set = cycles + 927001
' E2E-GPSIM pga4.clear = cycles + 936001
' E2E-GPSIM pga4.set = cycles + 945001
' E2E-GPSIM pga4.clear = cycles + 972001
' E2E-GPSIM pga4.set = cycles + 981001
' E2E-GPSIM pga4.clear = cycles + 1008001
' E2E-GPSIM pga4.set = cycles + 1017001
' E2E-GPSIM pga4.clear = cycles + 1026001
' E2E-GPSIM pga4.set = cycles + 1035001
' E2E-GPSIM pga4.clear = cycles + 1062001
' E2E-GPSIM pga4.set = cycles + 1071001
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C5}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 1
' E2E-GPSIM pga4.set = cycles + 144001
' E2E-GPSIM pga4.clear = cycles + 216001
' E2E-GPSIM pga4.set = cycles + 225001
' E2E-GPSIM pga4.clear = cycles + 252001
' E2E-GPSIM pga4.set = cycles + 261001
' E2E-GPSIM pga4.clear = cycles + 288001
' E2E-GPSIM pga4.set = cycles + 297001
' E2E-GPSIM pga4.clear = cycles + 324001
' E2E-GPSIM pga4.set = cycles + 333001
' E2E-GPSIM pga4.clear = cycles + 360001
' E2E-GPSIM pga4.set = cycles + 369001
' E2E-GPSIM pga4.clear = cycles + 396001
' E2E-GPSIM pga4.set = cycles + 405001
' E2E-GPSIM pga4.clear = cycles + 432001
' E2E-GPSIM pga4.set = cycles + 441001
' E2E-GPSIM pga4.clear = cycles + 468001
' E2E-GPSIM pga4.set = cycles + 477001
' E2E-GPSIM pga4.clear = cycles + 504001
' E2E-GPSIM pga4.set = cycles + 513001
' E2E-GPSIM pga4.clear = cycles + 522001
' E2E-GPSIM pga4.set = cycles + 531001
' E2E-GPSIM pga4.clear = cycles + 540001
' E2E-GPSIM pga4.set = cycles + 549001
' E2E-GPSIM pga4.clear = cycles + 558001
' E2E-GPSIM pga4.set = cycles + 567001
' E2E-GPSIM pga4.clear = cycles + 576001
' E2E-GPSIM pga4.set = cycles + 585001
' E2E-GPSIM pga4.clear = cycles + 594001
' E2E-GPSIM pga4.set = cycles + 603001
' E2E-GPSIM pga4.clear = cycles + 612001
' E2E-GPSIM pga4.set = cycles + 621001
' E2E-GPSIM pga4.clear = cycles + 630001
' E2E-GPSIM pga4.set = cycles + 639001
' E2E-GPSIM pga4.clear = cycles + 648001
' E2E-GPSIM pga4.set = cycles + 657001
' E2E-GPSIM pga4.clear = cycles + 666001
' E2E-GPSIM pga4.set = cycles + 675001
' E2E-GPSIM pga4.clear = cycles + 684001
' E2E-GPSIM pga4.set = cycles + 693001
' E2E-GPSIM pga4.clear = cycles + 702001
' E2E-GPSIM pga4.set = cycles + 711001
' E2E-GPSIM pga4.clear = cycles + 720001
' E2E-GPSIM pga4.set = cycles + 729001
' E2E-GPSIM pga4.clear = cycles + 738001
' E2E-GPSIM pga4.set = cycles + 747001
' E2E-GPSIM pga4.clear = cycles + 756001
' E2E-GPSIM pga4.set = cycles + 765001
' E2E-GPSIM pga4.clear = cycles + 774001
' E2E-GPSIM pga4.set = cycles + 783001
' E2E-GPSIM pga4.clear = cycles + 792001
' E2E-GPSIM pga4.set = cycles + 801001
' E2E-GPSIM pga4.clear = cycles + 828001
' E2E-GPSIM pga4.set = cycles + 837001
' E2E-GPSIM pga4.clear = cycles + 864001
' E2E-GPSIM pga4.set = cycles + 873001
' E2E-GPSIM pga4.clear = cycles + 900001
' E2E-GPSIM pga4.set = cycles + 909001
' E2E-GPSIM pga4.clear = cycles + 936001
' E2E-GPSIM pga4.set = cycles + 945001
' E2E-GPSIM pga4.clear = cycles + 972001
' E2E-GPSIM pga4.set = cycles + 981001
' E2E-GPSIM pga4.clear = cycles + 1008001
' E2E-GPSIM pga4.set = cycles + 1017001
' E2E-GPSIM pga4.clear = cycles + 1044001
' E2E-GPSIM pga4.set = cycles + 1053001
' E2E-GPSIM pga4.clear = cycles + 1080001
' E2E-GPSIM pga4.set = cycles + 1089001
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C6}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 1
' E2E-GPSIM pga4.set = cycles + 144001
' E2E-GPSIM pga4.clear = cycles + 216001
' E2E-GPSIM pga4.set = cycles + 225001
' E2E-GPSIM pga4.clear = cycles + 252001
' E2E-GPSIM pga4.set = cycles + 261001
' E2E-GPSIM pga4.clear = cycles + 270001
' E2E-GPSIM pga4.set = cycles + 279001
' E2E-GPSIM pga4.clear = cycles + 288001
' E2E-GPSIM pga4.set = cycles + 297001
' E2E-GPSIM pga4.clear = cycles + 306001
' E2E-GPSIM pga4.set = cycles + 315001
' E2E-GPSIM pga4.clear = cycles + 324001
' E2E-GPSIM pga4.set = cycles + 333001
' E2E-GPSIM pga4.clear = cycles + 342001
' E2E-GPSIM pga4.set = cycles + 351001
' E2E-GPSIM pga4.clear = cycles + 360001
' E2E-GPSIM pga4.set = cycles + 369001
' E2E-GPSIM pga4.clear = cycles + 378001
' E2E-GPSIM pga4.set = cycles + 387001
' E2E-GPSIM pga4.clear = cycles + 396001
' E2E-GPSIM pga4.set = cycles + 405001
' E2E-GPSIM pga4.clear = cycles + 432001
' E2E-GPSIM pga4.set = cycles + 441001
' E2E-GPSIM pga4.clear = cycles + 468001
' E2E-GPSIM pga4.set = cycles + 477001
' E2E-GPSIM pga4.clear = cycles + 504001
' E2E-GPSIM pga4.set = cycles + 513001
' E2E-GPSIM pga4.clear = cycles + 540001
' E2E-GPSIM pga4.set = cycles + 549001
' E2E-GPSIM pga4.clear = cycles + 576001
' E2E-GPSIM pga4.set = cycles + 585001
' E2E-GPSIM pga4.clear = cycles + 612001
' E2E-GPSIM pga4.set = cycles + 621001
' E2E-GPSIM pga4.clear = cycles + 648001
' E2E-GPSIM pga4.set = cycles + 657001
' E2E-GPSIM pga4.clear = cycles + 684001
' E2E-GPSIM pga4.set = cycles + 693001
' E2E-GPSIM pga4.clear = cycles + 720001
' E2E-GPSIM pga4.set = cycles + 729001
' E2E-GPSIM pga4.clear = cycles + 738001
' E2E-GPSIM pga4.set = cycles + 747001
' E2E-GPSIM pga4.clear = cycles + 756001
' E2E-GPSIM pga4.set = cycles + 765001
' E2E-GPSIM pga4.clear = cycles + 774001
' E2E-GPSIM pga4.set = cycles + 783001
' E2E-GPSIM pga4.clear = cycles + 792001
' E2E-GPSIM pga4.set = cycles + 801001
' E2E-GPSIM pga4.clear = cycles + 810001
' E2E-GPSIM pga4.set = cycles + 819001
' E2E-GPSIM pga4.clear = cycles + 828001
' E2E-GPSIM pga4.set = cycles + 837001
' E2E-GPSIM pga4.clear = cycles + 864001
' E2E-GPSIM pga4.set = cycles + 873001
' E2E-GPSIM pga4.clear = cycles + 882001
' E2E-GPSIM pga4.set = cycles + 891001
' E2E-GPSIM pga4.clear = cycles + 918001
' E2E-GPSIM pga4.set = cycles + 927001
' E2E-GPSIM pga4.clear = cycles + 954001
' E2E-GPSIM pga4.set = cycles + 963001
' E2E-GPSIM pga4.clear = cycles + 990001
' E2E-GPSIM pga4.set = cycles + 999001
' E2E-GPSIM pga4.clear = cycles + 1026001
' E2E-GPSIM pga4.set = cycles + 1035001
' E2E-GPSIM pga4.clear = cycles + 1062001
' E2E-GPSIM pga4.set = cycles + 1071001
' E2E-GPSIM pga4.clear = cycles + 1098001
' E2E-GPSIM pga4.set = cycles + 1107001
' E2E-GPSIM clear 0
' E2E-GPSIM break e {C7}
' E2E-GPSIM run
' E2E-GPSIM pga4.clear = cycles + 1
' E2E-GPSIM pga4.set = cycles + 144001
' E2E-GPSIM pga4.clear = cycles + 216001
' E2E-GPSIM pga4.set = cycles + 225001
' E2E-GPSIM pga4.clear = cycles + 252001
' E2E-GPSIM pga4.set = cycles + 261001
' E2E-GPSIM pga4.clear = cycles + 270001
' E2E-GPSIM pga4.set = cycles + 279001
' E2E-GPSIM pga4.clear = cycles + 288001
' E2E-GPSIM pga4.set = cycles + 297001
' E2E-GPSIM pga4.clear = cycles + 324001
' E2E-GPSIM pga4.set = cycles + 333001
' E2E-GPSIM pga4.clear = cycles + 342001
' E2E-GPSIM pga4.set = cycles + 351001
' E2E-GPSIM pga4.clear = cycles + 360001
' E2E-GPSIM pga4.set = cycles + 369001
' E2E-GPSIM pga4.clear = cycles + 378001
' E2E-GPSIM pga4.set = cycles + 387001
' E2E-GPSIM pga4.clear = cycles + 396001
' E2E-GPSIM pga4.set = cycles + 405001
' E2E-GPSIM pga4.clear = cycles + 414001
' E2E-GPSIM pga4.set = cycles + 423001
' E2E-GPSIM pga4.clear = cycles + 450001
' E2E-GPSIM pga4.set = cycles + 459001
' E2E-GPSIM pga4.clear = cycles + 486001
' E2E-GPSIM pga4.set = cycles + 495001
' E2E-GPSIM pga4.clear = cycles + 504001
' E2E-GPSIM pga4.set = cycles + 513001
' E2E-GPSIM pga4.clear = cycles + 540001
' E2E-GPSIM pga4.set = cycles + 549001
' E2E-GPSIM pga4.clear = cycles + 576001
' E2E-GPSIM pga4.set = cycles + 585001
' E2E-GPSIM pga4.clear = cycles + 612001
' E2E-GPSIM pga4.set = cycles + 621001
' E2E-GPSIM pga4.clear = cycles + 648001
' E2E-GPSIM pga4.set = cycles + 657001
' E2E-GPSIM pga4.clear = cycles + 666001
' E2E-GPSIM pga4.set = cycles + 675001
' E2E-GPSIM pga4.clear = cycles + 684001
' E2E-GPSIM pga4.set = cycles + 693001
' E2E-GPSIM pga4.clear = cycles + 702001
' E2E-GPSIM pga4.set = cycles + 711001
' E2E-GPSIM pga4.clear = cycles + 738001
' E2E-GPSIM pga4.set = cycles + 747001
' E2E-GPSIM pga4.clear = cycles + 756001
' E2E-GPSIM pga4.set = cycles + 765001
' E2E-GPSIM pga4.clear = cycles + 774001
' E2E-GPSIM pga4.set = cycles + 783001
' E2E-GPSIM pga4.clear = cycles + 810001
' E2E-GPSIM pga4.set = cycles + 819001
' E2E-GPSIM pga4.clear = cycles + 846001
' E2E-GPSIM pga4.set = cycles + 855001
' E2E-GPSIM pga4.clear = cycles + 882001
' E2E-GPSIM pga4.set = cycles + 891001
' E2E-GPSIM pga4.clear = cycles + 918001
' E2E-GPSIM pga4.set = cycles + 927001
' E2E-GPSIM pga4.clear = cycles + 954001
' E2E-GPSIM pga4.set = cycles + 963001
' E2E-GPSIM pga4.clear = cycles + 972001
' E2E-GPSIM pga4.set = cycles + 981001
' E2E-GPSIM pga4.clear = cycles + 1008001
' E2E-GPSIM pga4.set = cycles + 1017001
' E2E-GPSIM pga4.clear = cycles + 1044001
' E2E-GPSIM pga4.set = cycles + 1053001
' E2E-GPSIM pga4.clear = cycles + 1062001
' E2E-GPSIM pga4.set = cycles + 1071001
' E2E-GPSIM pga4.clear = cycles + 1080001
' E2E-GPSIM pga4.set = cycles + 1089001
' E2E-GPSIM clear 0
' E2E-CYCLES 30000000
DECLARE IRIN_PIN PORTA.4
DIM G0 AS WORD
DIM AB[6] AS BYTE
DIM G1 AS WORD
DIM G2 AS WORD
DIM AW[4] AS WORD AT $2F8
DIM G3 AS WORD AT $300
DIM FB AS BYTE AT $1FF
DIM FW AS WORD AT $3FF
DIM IX AS BYTE
DIM K AS BYTE
DIM Z AS BYTE
G0 = $A55A : G1 = $B66B : G2 = $C77C : G3 = $D88D
FOR K = 0 TO 5 : AB[K] = K + 100 : NEXT
FOR K = 0 TO 3 : AW[K] = K + 1000 : NEXT
FB = 7 : FW = 7
C1:
FB = IRIN
DELAYMS 1
C2:
IX = 2 : FW = IRIN : Z = 5
DELAYMS 1
C3:
AW[IX] = IRIN
DELAYMS 1
C4:
IX = 3 : AB[IX] = IRIN
DELAYMS 1
C5:
AW[1] = IRIN
DELAYMS 1
C6:
IF IRIN + 0 = 65535 THEN AB[0] = 1
DELAYMS 1
C7:
AB[5] = IRIN
DELAYMS 1
END
' EXPECT G0 = $A55A
' EXPECT G1 = $B66B
' EXPECT G2 = $C77C
' EXPECT G3 = $D88D
' EXPECT FB = 195
' EXPECT FW = 8518
' EXPECT Z = 5
' EXPECT AW[2] = 65535
' EXPECT AB[3] = 255
' EXPECT AW[1] = 65280
' EXPECT AB[0] = 1
' EXPECT AB[5] = 200
' EXPECT AB[1] = 101
' EXPECT AB[2] = 102
' EXPECT AB[4] = 104
' EXPECT AW[0] = 1000
' EXPECT AW[3] = 1003
' EXPECT IX = 3
