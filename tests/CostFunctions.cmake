# Functions for the TestCosts.cmake scripts that ctest reads after a folder's discovered tests:
# COST makes ctest start the long tests first (a run without Testing/Temporary/CTestCostData.txt
# would otherwise start them in the order they were listed and wait for the last one at its end).
#   tarvel_cost(<seconds> <test>...)
#   tarvel_cost_parts(<fixture> <parts> <seconds> <test>...): Shard/<fixture>.<test>/0 ... <parts>-1
function(tarvel_cost cost)
  foreach(test ${ARGN})
    set_tests_properties(${test} PROPERTIES COST ${cost})
  endforeach()
endfunction()

function(tarvel_cost_parts fixture parts cost)
  math(EXPR last "${parts} - 1")
  foreach(test ${ARGN})
    foreach(k RANGE ${last})
      set_tests_properties("Shard/${fixture}.${test}/${k}" PROPERTIES COST ${cost})
    endforeach()
  endforeach()
endfunction()
