# Read by ctest after the discovered tests of tools_tests (see tests/CMakeLists.txt): the parts of
# the COF walk over every program are started first on a clean checkout.
tarvel_cost_parts(CoffOfEveryProgram 8 45 CofFileIsTheHexFile)
