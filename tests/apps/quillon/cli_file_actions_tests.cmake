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
# A registry key one level deeper than the registry allows is refused, the limit named.
quillon_cli_test(registry_key_too_deep STATUS 1 ARGS "registry_limits.tqp5" WORKDIR ${QUILLON_KWFILE_FIXTURES}
  OUT_HAS "Registry key path is 513 levels deep; at most 512 are allowed" LAST_LINE "Run result: BUILDFAILED")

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

# The ini and variable INI actions over a symbolic link and over a chain of two, to a file in
# the ANSI code page: each reads or rewrites the file the links end at, the links stay links,
# and every line no action changed keeps its bytes.
quillon_cli_test(kwfile_ini_links STATUS 0 ARGS "ini_files.tqp5" WORKDIR ${QUILLON_KWFILE_FIXTURES}
  GOLDEN ${QUILLON_KWFILE_FIXTURES}/ini_files.golden LAST_LINE "Run result: OK")

# Two runners at once writing keys, saving sections and erasing sections of their own in
# shared ini files: nothing one of them wrote or erased is undone by the other.
add_test(NAME cli_ini_writers
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/ini_writers_test.sh $<TARGET_FILE:quillon>
          ${QUILLON_KWFILE_FIXTURES}/ini_writers.tqp5 ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/ini_writers 300)
set_tests_properties(cli_ini_writers PROPERTIES TIMEOUT 600)

# Loading with a key other than the one the values were saved with fails on the first value and
# leaves the variable as it was; saving into a folder that does not exist reports no value saved
# and gives the system's reason.
quillon_cli_test(kwfile_variables_faults STATUS 0 ARGS "variables_faults.tqp5" WORKDIR ${QUILLON_KWFILE_FIXTURES}
  OUT_HAS "Error setting variable Name the value cannot be deciphered with this encryption key|Name = changed|Error Opening Ini File : Unable to write to ./missing/vars.ini: |No such file or directory"
  OUT_LACKS "Variables successfully loaded|Other\" value saved"
  LAST_LINE "Run result: OK")

# Copies into a new target keep the source's mode and time, and one cut short leaves nothing.
add_test(NAME cli_copy_new_target
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/copy_new_target_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/copy_new_target)
set_tests_properties(cli_copy_new_target PROPERTIES TIMEOUT 120)

# Copies onto targets already there print, fail and leave the targets as each policy says.
add_test(NAME cli_copy_existing_target
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/copy_existing_target_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/copy_existing_target)

# Touch and Set File Attributes with Recurse change the files of the tree and never what a link
# found in it leads to; a link the user names is followed.
add_test(NAME cli_walk_links
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/walk_links_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/walk_links)
set_tests_properties(cli_walk_links PROPERTIES TIMEOUT 300)

# Text actions never open a pipe: one in a file set is skipped with a warning, one named is
# refused.
add_test(NAME cli_special_reads
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/special_reads_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/special_reads)
set_tests_properties(cli_special_reads PROPERTIES TIMEOUT 600)

# Copies, file sets and the File Iterator reach every file of trees deeper than one path can
# spell, and fail naming a folder an ordinary user may not read.
add_test(NAME cli_walk_reach
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/walk_reach_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/walk_reach)
set_tests_properties(cli_walk_reach PROPERTIES TIMEOUT 1200)

# A stop sent while a long action is inside its loop (checksums, folder removals, text
# replacements, a concatenation) ends the run promptly, with no success after it, nothing
# written, and a log row that says the run was stopped.
add_test(NAME cli_stop_long_actions
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/stop_long_actions_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/stop_long_actions)
set_tests_properties(cli_stop_long_actions PROPERTIES TIMEOUT 600)

# Failures an ordinary user meets name the file and the system's reason, and carry no success.
add_test(NAME cli_failure_reasons
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/failure_reasons_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/failure_reasons)
set_tests_properties(cli_failure_reasons PROPERTIES TIMEOUT 300)

# Rewrites in place by root keep an ordinary user's file that user's, group and mode; a rewrite
# by that user of another's file says that it changed hands.
add_test(NAME cli_rewrite_owner
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/rewrite_owner_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/rewrite_owner)
set_tests_properties(cli_rewrite_owner PROPERTIES TIMEOUT 120)

# Copies and disc images killed while writing leave no part of a file and no temporary file.
add_test(NAME cli_killed_writes
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/killed_writes_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/killed_writes)
set_tests_properties(cli_killed_writes PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)

# Sparse files, links moved across file systems, backslashes and control characters in names.
add_test(NAME cli_copy_details
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/copy_details_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/copy_details)
set_tests_properties(cli_copy_details PROPERTIES TIMEOUT 300)

# Purged folders, read-only files in a deleted tree, an export into a new folder, ini line breaks.
add_test(NAME cli_remove_details
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/remove_details_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/remove_details)
set_tests_properties(cli_remove_details PROPERTIES TIMEOUT 300)

# Names holding a line break or an escape character, found by the iterators and handed to each
# file, text, checksum, ini and directory action, are shown written out in the output and the
# exported log.
add_test(NAME cli_name_escapes
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/name_escapes_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/name_escapes)
set_tests_properties(cli_name_escapes PROPERTIES TIMEOUT 300)
