# The file package's tool and system actions through the runner: Robocopy through a stub the
# machine option names (a password in one of its arguments never printed), XCopy failing for
# its missing program, a machine-wide lock around a program, Close Process of a background
# sleep, If COM Class Registered skipping its children and a Run Script in JavaScript.
quillon_cli_test(kwfile_tools STATUS 0 ARGS "-var:Secret=canary42|tools.tqp5"
  WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile FILES ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/tools_files
  SEED ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/tools_seed
  GOLDEN ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/tools.golden OUT_LACKS "canary" ERR_LACKS "canary"
  LAST_LINE "Run result: OK")

# Two runners take turns at the lock "Build": the program each runs inside never overlaps.
add_test(NAME cli_mutex_turns
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/mutex_turns_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/mutex_turns.tqp5 ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/mutex_turns)
set_tests_properties(cli_mutex_turns PROPERTIES TIMEOUT 60)

# XCopy through a stand-in that writes down its arguments and the folder it started in: a
# destination ending in "\" arrives as the log shows it, with the next switch its own word; the
# program starts in the source's folder written with "/"; a missing source folder is reported
# by the start folder check rather than blamed on the program.
quillon_cli_test(xcopy_arguments STATUS 1 ARGS "xcopy_quoting.tqp5" WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile
  FILES ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/xcopy_files ENV "QUILLON_SYSTEM_DIR=@WORKDIR@"
  OUT_HAS "Using command line: xcopy \"XC\\src\\*.txt\" \"XC\\dest dir\\\\\" /Y /I|started in: XC/src|<XC\\src\\*.txt>|<XC\\dest dir\\>|</Y>|</I>|Error: The specified starting directory does not exist."
  OUT_LACKS "Failed to execute program")

# A lock path that is a folder fails the Mutex/Lock File action at once, saying so.
quillon_cli_test(lock_file_folder STATUS 1 ARGS "lock_folder.tqp5" WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile
  FILES ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/lock_files
  OUT_HAS "The lock file path names a folder, not a file: held.d" OUT_LACKS "inside the lock")
set_tests_properties(cli_lock_file_folder PROPERTIES TIMEOUT 60)

# A lock file in a folder that does not exist yet: one warning, then the lock once it can be made.
add_test(NAME cli_lock_missing_folder
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/lock_missing_folder_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/lock_missing_folder.tqp5
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/lock_missing_folder)
set_tests_properties(cli_lock_missing_folder PROPERTIES TIMEOUT 90)
