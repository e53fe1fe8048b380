# Read by ctest after the discovered tests of compiler_tests (see tests/CMakeLists.txt): the
# sweeps that run their programs in gpsim get costs of about their seconds, so that a run on a
# clean checkout starts them first and the suite does not end waiting for one of them. Later runs
# order by the times measured in Testing/Temporary/CTestCostData.txt.
tarvel_cost_parts(ArithRunPart 6 40 AdditionInDifferentBanks SubtractionInDifferentBanks
                  AdditionInTheAccessBankAndAcrossBankBoundaries SubtractionInTheAccessBankAndAcrossBankBoundaries
                  ResultOnAnOperandAndWAsAnOperand)
tarvel_cost_parts(MulDivRunPart 6 35 DivideAndModulusByConstantTables DivideEveryTripleSignedAndUnsigned
                  ModulusEveryTripleSignedAndUnsigned MultiplyEveryTriple HighAndMiddleWordsEveryTriple
                  MultiplyByConstantTables MultiplyEveryTripleThroughTheLibraryWhenDiv32IsUsed)
tarvel_cost_parts(CompareRunPart 4 35 DwordPairsSignedAndUnsigned ByteBitAndWordPairsInBothFormsAndLayouts)
tarvel_cost_parts(BitwiseRunPart 3 25 AndEveryTriple OrEveryTriple XorEveryTriple LogicInPlaceAndAcrossBanks
                  ShiftLeftEveryTriple ShiftRightEveryTriple MaxMinEveryTriple DigAndRevEveryTriple)
tarvel_cost_parts(CompareEqualPart 3 20 VariablePairsRunInEveryLayout ConstantRowsRunWithValuesAroundEachConstant)
tarvel_cost_parts(CompareGtLtPart 3 20 DwordConstantRowsRunSignedAndUnsigned VariablePairsRunInEveryLayout
                  DwordPairsRunSignedAndUnsigned)
tarvel_cost_parts(CompareFloatRunPart 3 20 FloatAgainstConvertedIntegers)
tarvel_cost_parts(CompareGeLeRunPart 3 20 VariablePairsAtTheirEdges)
tarvel_cost_parts(ArrayRunPart 2 25 EveryMemberOnFirstMiddleAndLastElements)
tarvel_cost(20 BitwiseRun.ShiftsInPlaceAndWithTheCountAsResult CompareGeLeRun.DwordConstantRowsSignedAndUnsigned
            CompareGtLt.ByteAndWordConstantRowsRun CompareEqual.SmallMicroModelRuns
            CompareFloatRun.FloatAgainstFloatInEveryLayout ArrayRun.StatementsGiveTheirExpectedValues
            FloatArith.RandomPairs FloatMulDiv.RandomPairs LoopRun.ProgramsGiveTheirExpectedValues)
tarvel_cost(30 DeviceStatementsAlone.EveryEnabledRoutineAloneAssembles)
