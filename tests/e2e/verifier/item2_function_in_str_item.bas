' A function whose code loads FSR0, inside a STR$ item: the item's FSR0 (the target's next
' character) is loaded again for VAL's string before it is used, and the digits go where VAL left
' FSR0 (issue 98, item 2). Before the mend the held-resource record stopped the compile on the
' LFSR at the item's own depth; the code the compiler wrote before that check is a fixture of
' CodeVerifierTest ("a pointer loaded for a string item and loaded again by its function").
' VERIFIER FINDS NOTHING (a function is a part of its own that keeps the item's FSR0)
DIM T AS STRING * 8
DIM S1 AS STRING * 8
T = "123"
S1 = STR$(DEC VAL(T, DEC))
STOP
