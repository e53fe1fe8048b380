' The longest source line the compiler accepts (249 characters after trimming, the statement limit
' being 250), from a file whose name has 30 characters, and 110 nested brackets in one line: both
' compile, assemble and run, with their source-line markers cut to fit the assembler's listing.
DIM X AS BYTE
DIM Y AS BYTE
DIM Z AS BYTE
X = 4
Y = X + 1 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0 + 0
Z = ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((X + 1))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
END
' EXPECT Y = 5
' EXPECT Z = 5
