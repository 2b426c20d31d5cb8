# The file package's file and directory actions run by the runner over a small tree: the log
# (times masked) and what is left of the tree afterwards.
set(QUILLON_KWFILE_FIXTURES ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile)

quillon_cli_test(file_actions STATUS 0 ARGS "files.tqp5" WORKDIR ${QUILLON_KWFILE_FIXTURES}
  FILES ${QUILLON_KWFILE_FIXTURES}/files_tree GOLDEN ${QUILLON_KWFILE_FIXTURES}/files.golden
  LISTING ${QUILLON_KWFILE_FIXTURES}/files.listing)
