' The float functions in a program that does no float arithmetic of its own: the routines' own
' additions, multiplications and divisions then declare every register they work in (the addition's
' shift count was left undeclared and landed on address 0, the functions' parked intermediate).
' POW is left out: it declares those registers itself.
DIM X AS FLOAT
DIM R_SIN AS FLOAT
DIM R_COS AS FLOAT
DIM R_TAN AS FLOAT
DIM R_ATAN AS FLOAT
DIM R_ASIN AS FLOAT
DIM R_ACOS AS FLOAT
DIM R_LOG AS FLOAT
DIM R_LOG10 AS FLOAT
DIM R_EXP AS FLOAT
DIM R_SQR AS FLOAT
X = 0.7
R_SIN = SIN(X)
X = 0.7
R_COS = COS(X)
X = 0.7
R_TAN = TAN(X)
X = 0.7
R_ATAN = ATAN(X)
X = 0.3
R_ASIN = ASIN(X)
X = 0.3
R_ACOS = ACOS(X)
X = 19.6349
R_LOG = LOG(X)
X = 19.6349
R_LOG10 = LOG10(X)
X = 2.3
R_EXP = EXP(X)
X = 19.6349
R_SQR = SQR(X)
END
' EXPECT R_SIN = 0.6442177 ~ 1e-5
' EXPECT R_COS = 0.7648422 ~ 1e-5
' EXPECT R_TAN = 0.8422884 ~ 1e-5
' EXPECT R_ATAN = 0.610726 ~ 1e-5
' EXPECT R_ASIN = 0.3046927 ~ 1e-5
' EXPECT R_ACOS = 1.266104 ~ 1e-5
' EXPECT R_LOG = 2.977309 ~ 1e-5
' EXPECT R_LOG10 = 1.293029 ~ 1e-5
' EXPECT R_EXP = 9.974182 ~ 1e-5
' EXPECT R_SQR = 4.431129 ~ 1e-5
