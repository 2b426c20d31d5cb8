# The file package's file and directory actions run by the runner over a small tree: the log
# (times masked) and what is left of the tree afterwards.
set(QUILLON_KWFILE_FIXTURES ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile)

quillon_cli_test(file_actions STATUS 0 ARGS "files.tqp5" WORKDIR ${QUILLON_KWFILE_FIXTURES}
  FILES ${QUILLON_KWFILE_FIXTURES}/files_tree GOLDEN ${QUILLON_KWFILE_FIXTURES}/files.golden
  LISTING ${QUILLON_KWFILE_FIXTURES}/files.listing)

# Ini, registry and variable INI actions through the runner: an ini file written and read back
# typed, a registry value under the sandbox's current user set, read and its key deleted,
# variables saved with a key, loaded back and logged. The password's value is saved
# enciphered and never appears in the output or in either file.
quillon_cli_test(kwfile_settings STATUS 0 ARGS "-var:Secret=canary42|settings.tqp5" WORKDIR ${QUILLON_KWFILE_FIXTURES}
  GOLDEN ${QUILLON_KWFILE_FIXTURES}/settings.golden OUT_LACKS "canary42" ERR_LACKS "canary42"
  LAST_LINE "Run result: OK")

# Every remover given a link in each spelling removes or refuses the link and never touches what
# it leads to; a stand-in root is refused in every spelling.
add_test(NAME cli_link_removers
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/link_removers_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/link_removers)
set_tests_properties(cli_link_removers PROPERTIES TIMEOUT 300)

# Copies never walk into their own output and never open a pipe.
add_test(NAME cli_copy_own_output
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/copy_own_output_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/copy_own_output)
set_tests_properties(cli_copy_own_output PROPERTIES TIMEOUT 120)
