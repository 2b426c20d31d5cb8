# Read by ctest (as a test include file): registers the GoogleTest suites as ctest tests, each
# running QUILLON_TEST_BATCH consecutive suites in one process. A start and exit of the sanitized
# test program costs far more than most suites' own tests; the program puts the process back as
# a fresh one has it before each suite (tests/fresh_process.h), so suites sharing a process see
# nothing of each other. QUILLON_TEST_BATCH=1 in the environment (or the cache) runs a process
# per suite.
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

set(batch_size "${QUILLON_TEST_BATCH}")
if(DEFINED ENV{QUILLON_TEST_BATCH})
  set(batch_size "$ENV{QUILLON_TEST_BATCH}")
endif()
if(NOT batch_size MATCHES "^[1-9][0-9]*$")
  add_test(quillon_tests_bad_batch "${CMAKE_COMMAND}" -E echo "QUILLON_TEST_BATCH is not a count: ${batch_size}")
  set_tests_properties(quillon_tests_bad_batch PROPERTIES WILL_FAIL TRUE)
  set(batch_size 1)
endif()

# Suites that always run in a process of their own, whatever the batch size, each with the
# reason. Every suite passed alike alone and after all the others; these are kept alone anyway.
set(solo_suites
  # Forks writers and kills them at moments timed from the fork: a fork of a small process
  # keeps those moments where the test means them.
  LogArchiveDbCrashTest
)

# Registers the suites in `batch` as one ctest test, named after its first and last suite.
macro(quillon_flush_batch)
  list(LENGTH batch count)
  if(count GREATER 0)
    list(GET batch 0 name)
    if(count GREATER 1)
      list(GET batch -1 last)
      string(APPEND name "..${last}")
    endif()
    list(TRANSFORM batch APPEND ".*" OUTPUT_VARIABLE patterns)
    list(JOIN patterns ":" filter)
    # A suite may take minutes under ThreadSanitizer; a batch gets more time than a single one.
    set(timeout 600)
    if(count GREATER 1)
      set(timeout 1800)
    endif()
    add_test("${name}" "${QUILLON_TEST_PROGRAM}" "--gtest_filter=${filter}" --gtest_brief=1)
    set_tests_properties("${name}" PROPERTIES TIMEOUT ${timeout} WORKING_DIRECTORY "${QUILLON_TEST_WORKDIR}")
    set(batch "")
  endif()
endmacro()

# The listing is never split as a CMake list: a "[" or ";" in a parameter text (printed after a
# test's name) would join or cut the entries that follow. Only the suite names are matched out of
# it; the listing prints each entry on one line, so a suite line is a line that starts in column
# one and ends with a dot (a "# TypeParam" comment may follow). Batches follow the listing order.
string(REGEX MATCHALL "\n[^ #\n][^ \n]*\\." suite_lines "\n${listing}")
set(batch "")
foreach(suite_line IN LISTS suite_lines)
  string(SUBSTRING "${suite_line}" 1 -1 suite)
  string(REGEX REPLACE "\\.$" "" suite "${suite}")
  if(NOT suite MATCHES "^[A-Za-z0-9_/]+$")
    # Not a name GoogleTest makes: fail loudly instead of dropping the suite's tests.
    add_test(quillon_tests_bad_suite_name "${CMAKE_COMMAND}" -E echo "unexpected suite name: ${suite}")
    set_tests_properties(quillon_tests_bad_suite_name PROPERTIES WILL_FAIL TRUE)
    continue()
  endif()
  list(FIND solo_suites "${suite}" solo)  # ctest reads this file under old policies: no IN_LIST
  if(NOT solo EQUAL -1)
    quillon_flush_batch()
    set(batch "${suite}")
    quillon_flush_batch()
    continue()
  endif()
  list(APPEND batch "${suite}")
  list(LENGTH batch count)
  if(count GREATER_EQUAL batch_size)
    quillon_flush_batch()
  endif()
endforeach()
quillon_flush_batch()
