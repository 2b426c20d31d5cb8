# The file package's actions that put facts into variables, run by the runner on copies of
# their files: dates and a span, a drive's free space (masked: it changes), a random number
# from a range of one, checksums with their comparisons, File Compare with children, and the
# version resource of a PE file. The last action prints the variables.
quillon_cli_test(kwfile_facts STATUS 0 ARGS "facts.tqp5"
  WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile FILES ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/facts_files
  GOLDEN ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/facts.golden MASK "\"Free\" to \"[0-9]+\""
  LAST_LINE "Run result: OK")
