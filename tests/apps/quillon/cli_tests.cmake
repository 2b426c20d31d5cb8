# CTest cases that run the command-line runner itself, included by tests/CMakeLists.txt.
set(QUILLON_CLI_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/run_cli.cmake)
set(QUILLON_CLI_FIXTURES ${CMAKE_SOURCE_DIR}/tests/fixtures/quillon)

# quillon_cli_test(NAME STATUS <n> [ARGS a|b] [WORKDIR dir] [OUT_HAS ..] [ERR_HAS ..] [OUT_LACKS ..]
#                  [ERR_LACKS ..] [GOLDEN file] [LAST_LINE text])
function(quillon_cli_test name)
  cmake_parse_arguments(T "" "STATUS;ARGS;WORKDIR;OUT_HAS;ERR_HAS;OUT_LACKS;ERR_LACKS;GOLDEN;LAST_LINE" "" ${ARGN})
  if(NOT T_WORKDIR)
    set(T_WORKDIR ${QUILLON_CLI_FIXTURES})
  endif()
  add_test(NAME cli_${name} COMMAND ${CMAKE_COMMAND}
    -DPROGRAM=$<TARGET_FILE:quillon> "-DARGS=${T_ARGS}" -DWORKDIR=${T_WORKDIR}
    -DSANDBOX=${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/${name} -DSTATUS=${T_STATUS}
    "-DOUT_HAS=${T_OUT_HAS}" "-DERR_HAS=${T_ERR_HAS}" "-DOUT_LACKS=${T_OUT_LACKS}" "-DERR_LACKS=${T_ERR_LACKS}"
    "-DGOLDEN=${T_GOLDEN}" "-DLAST_LINE=${T_LAST_LINE}"
    -P ${QUILLON_CLI_SCRIPT})
  set_tests_properties(cli_${name} PROPERTIES TIMEOUT 180)
endfunction()

quillon_cli_test(no_argument STATUS 2
  ERR_HAS "Required parameter <project> was not specified|-packages" LAST_LINE "Run result: INVALIDARGS")
quillon_cli_test(unknown_option STATUS 2 ARGS "-bogus|hello.tqp5"
  ERR_HAS "Unknown command line option : -bogus|-packages" LAST_LINE "Run result: INVALIDARGS")
quillon_cli_test(help STATUS 0 ARGS "-help" OUT_HAS "-packages|project" OUT_LACKS "Run result")
quillon_cli_test(missing_file STATUS 3 ARGS "no-such-project.tqp5"
  ERR_HAS "no-such-project.tqp5" LAST_LINE "Run result: FILENOTFOUND")
quillon_cli_test(plain_text_project STATUS 9 ARGS "plain_text.tqp5"
  ERR_HAS "plain_text.tqp5" LAST_LINE "Run result: PROJECTLOADERROR")
