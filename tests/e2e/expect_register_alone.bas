' An EXPECT on a register reads that register alone: TMR1L beside TMR1H, PRODL beside PRODH and
' CCPR1L beside CCPR1H, each pair holding two different bytes.
T1CON = 0
CCP1CON = 0
TMR1H = 9
TMR1L = 5
CCPR1H = 7
CCPR1L = 100
PRODH = 8
PRODL = 3
END
' EXPECT TMR1L = 5
' EXPECT TMR1H = 9
' EXPECT CCPR1L = 100
' EXPECT CCPR1H = 7
' EXPECT PRODL = 3
' EXPECT PRODH = 8
