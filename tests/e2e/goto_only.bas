' Labels and GOTO alone, forwards and backwards, with REM lines between: the program must find
' its way to END.
GOTO THIRD
REM never compiled into anything
FIRST:
GOTO SECOND
THIRD:
GOTO FIRST
SECOND: REM a label and a comment on one line
END
' EXPECT END
