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
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in column one and end with a dot (a "# TypeParam" comment may follow).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${suite}" "${QUILLON_TEST_PROGRAM}" "--gtest_filter=${suite}.*" --gtest_brief=1)
    set_tests_properties("${suite}" PROPERTIES TIMEOUT 600
      WORKING_DIRECTORY "${QUILLON_TEST_WORKDIR}")
  endif()
endforeach()
