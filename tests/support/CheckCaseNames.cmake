# cmake -DTEST_PROGRAM=path -P CheckCaseNames.cmake
# Fails when a value-parameterised case of the program is named by its index only: its
# INSTANTIATE_TEST_SUITE_P lacks zqtest::caseNames or zqtest::caseNamesBy (CaseNames.h).
execute_process(COMMAND ${TEST_PROGRAM} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TEST_PROGRAM} --gtest_list_tests failed (${rc})")
endif()
set(suite "")
set(unnamed "")
# Printed values may hold list separators and brackets; only the names matter here.
string(REGEX REPLACE "[][;]" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+/[0-9]+)  # GetParam\\(\\)")
    list(APPEND unnamed "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
if(unnamed)
  list(JOIN unnamed "\n  " text)
  message(FATAL_ERROR "cases named by their index only; give their INSTANTIATE_TEST_SUITE_P "
                      "zqtest::caseNames or zqtest::caseNamesBy (tests/support/CaseNames.h):\n  ${text}")
endif()
