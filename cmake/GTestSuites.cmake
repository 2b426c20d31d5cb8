# Read by ctest (as a test include file): registers one ctest test per GoogleTest suite.
# A process per suite instead of per test keeps the sanitizer start-up cost from dominating the run.
if(NOT EXISTS "${QUILLON_TEST_PROGRAM}")
  add_test(quillon_tests_missing "${CMAKE_COMMAND}" -E false)
  return()
endif()
execute_process(COMMAND "${QUILLON_TEST_PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  add_test(quillon_tests_listing "${QUILLON_TEST_PROGRAM}" --gtest_list_tests)
  return()
endif()
# The listing is never split as a CMake list: a "[" or ";" in a parameter text (printed after a
# test's name) would join or cut the entries that follow. Only the suite names are matched out of
# it; the listing prints each entry on one line, so a suite line is a line that starts in column
# one and ends with a dot (a "# TypeParam" comment may follow).
string(REGEX MATCHALL "\n[^ #\n][^ \n]*\\." suite_lines "\n${listing}")
foreach(suite_line IN LISTS suite_lines)
  string(SUBSTRING "${suite_line}" 1 -1 suite)
  string(REGEX REPLACE "\\.$" "" suite "${suite}")
  if(NOT suite MATCHES "^[A-Za-z0-9_/]+$")
    # Not a name GoogleTest makes: fail loudly instead of dropping the suite's tests.
    add_test(quillon_tests_bad_suite_name "${CMAKE_COMMAND}" -E echo "unexpected suite name: ${suite}")
    set_tests_properties(quillon_tests_bad_suite_name PROPERTIES WILL_FAIL TRUE)
    continue()
  endif()
  add_test("${suite}" "${QUILLON_TEST_PROGRAM}" "--gtest_filter=${suite}.*" --gtest_brief=1)
  set_tests_properties("${suite}" PROPERTIES TIMEOUT 600
    WORKING_DIRECTORY "${QUILLON_TEST_WORKDIR}")
endforeach()
