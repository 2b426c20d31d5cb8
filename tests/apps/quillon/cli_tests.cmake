# CTest cases that run the command-line runner itself, included by tests/CMakeLists.txt.
set(QUILLON_CLI_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/run_cli.cmake)
set(QUILLON_CLI_FIXTURES ${CMAKE_SOURCE_DIR}/tests/fixtures/quillon)

# quillon_cli_test(NAME STATUS <n> [ARGS a|b] [WORKDIR dir] [OUT_HAS ..] [ERR_HAS ..] [OUT_LACKS ..]
#                  [ERR_LACKS ..] [GOLDEN file] [LAST_LINE text] [PROJECTS dir] [FILES dir] [SEED dir]
#                  [ENV NAME=value|..] [LISTING file])
function(quillon_cli_test name)
  cmake_parse_arguments(T "" "STATUS;ARGS;WORKDIR;PROJECTS;FILES;SEED;ENV;OUT_HAS;ERR_HAS;OUT_LACKS;ERR_LACKS;GOLDEN;MASK;LAST_LINE;LISTING"
                        "" ${ARGN})
  if(NOT T_WORKDIR)
    set(T_WORKDIR ${QUILLON_CLI_FIXTURES})
  endif()
  add_test(NAME cli_${name} COMMAND ${CMAKE_COMMAND}
    -DPROGRAM=$<TARGET_FILE:quillon> "-DARGS=${T_ARGS}" -DWORKDIR=${T_WORKDIR} -DPROJECTS=${T_PROJECTS}
    -DSANDBOX=${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/${name} -DSTATUS=${T_STATUS}
    "-DOUT_HAS=${T_OUT_HAS}" "-DERR_HAS=${T_ERR_HAS}" "-DOUT_LACKS=${T_OUT_LACKS}" "-DERR_LACKS=${T_ERR_LACKS}"
    "-DGOLDEN=${T_GOLDEN}" "-DMASK=${T_MASK}" "-DLAST_LINE=${T_LAST_LINE}" "-DFILES=${T_FILES}" "-DSEED=${T_SEED}" "-DENV=${T_ENV}" "-DLISTING=${T_LISTING}"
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

set(QUILLON_SAMPLES ${CMAKE_SOURCE_DIR}/samples)
quillon_cli_test(hello STATUS 0 ARGS "hello.tqp5" WORKDIR ${QUILLON_SAMPLES}
  GOLDEN ${QUILLON_CLI_FIXTURES}/hello.golden)
# The .NET side cannot start here; the runner says nothing of it and runs the project.
quillon_cli_test(dotnet_side_quiet STATUS 0 ARGS "hello.tqp5" WORKDIR ${QUILLON_SAMPLES}
  ERR_LACKS ".NET|CLR" LAST_LINE "Run result: OK")
quillon_cli_test(failing STATUS 1 ARGS "failing.tqp5" WORKDIR ${QUILLON_SAMPLES}
  OUT_HAS "  Error: Program returned code  : 1|Failed action: Execute Program [ false ]"
  LAST_LINE "Run result: BUILDFAILED")
# Message boxes print title and text to standard error and answer their default button (Yes, the first).
quillon_cli_test(message_box STATUS 0 ARGS "message_box.tqp5"
  ERR_HAS "Question: Carry on?|Tessera: done" OUT_HAS "answer 6" LAST_LINE "Run result: OK")
# A list that calls itself stops at the call depth limit instead of running on.
quillon_cli_test(self_call STATUS 1 ARGS "self_call.tqp5"
  OUT_HAS "Error: Error: Call stack limit has been reached!|Failed action: Run Action List [ Default ]"
  LAST_LINE "Run result: BUILDFAILED")
# A called list's dependency messages belong to the Run Action List action that called it.
quillon_cli_test(called_dependencies STATUS 0 ARGS "called_dependencies.tqp5"
  GOLDEN ${QUILLON_CLI_FIXTURES}/called_dependencies.golden)
# A secret written by hand where the file keeps it enciphered is the secret the user wrote.
quillon_cli_test(hand_written_secret STATUS 0 ARGS "hand_written_secret.tqp5"
  OUT_HAS "Expression evaluated True|Set Variable Kept to [ as written ]"
  LAST_LINE "Run result: OK")
# Lists that depend on each other: the list the run starts with says so, and runs alone.
quillon_cli_test(circular_dependency STATUS 0 ARGS "circular_dependency.tqp5"
  OUT_HAS "Information: Circular reference found in Action List [Default]|Set Variable Trace to [ [default] ]"
  OUT_LACKS "[other]" LAST_LINE "Run result: OK")
# Two projects that include each other: the second include is refused before it loads, and the
# first reports why its included project failed.
quillon_cli_test(include_loop STATUS 1 ARGS "include_loop_a.tqp5"
  OUT_HAS "  Error: Recursion detected, a project cannot include itself. Use Run Action List to run a different target.|  Error: Errors  : Recursion detected"
  OUT_LACKS "Call stack limit" LAST_LINE "Run result: BUILDFAILED")
# A list for "is in CSV" whose items are on lines of their own, as a variable of several lines.
quillon_cli_test(in_csv_lines STATUS 0 ARGS "in_csv_lines.tqp5"
  OUT_HAS "Success: Expression evaluated True" LAST_LINE "Run result: OK")
# A host that includes a project twice, sharing its variables and not, in a copy of the two
# files: the included project's side file is written beside it.
foreach(project include_host include_child)
  configure_file(${QUILLON_CLI_FIXTURES}/${project}.tqp5 ${CMAKE_CURRENT_BINARY_DIR}/cli_include/${project}.tqp5 COPYONLY)
endforeach()
quillon_cli_test(include_project STATUS 0 ARGS "include_host.tqp5" WORKDIR ${CMAKE_CURRENT_BINARY_DIR}/cli_include
  OUT_HAS "Information: Greeting: hello from the host, seen by the child|Information: Shouted: HELLO FROM THE HOST, SEEN BY THE CHILD!"
  LAST_LINE "Run result: OK")
# No package: the project names a class that nothing registered.
quillon_cli_test(hello_without_packages STATUS 9 ARGS "-packages:|hello.tqp5" WORKDIR ${QUILLON_SAMPLES}
  ERR_HAS "trunprogramaction" LAST_LINE "Run result: PROJECTLOADERROR")
# The plug-in named by a path relative to the current folder.
quillon_cli_test(hello_with_named_package STATUS 0 ARGS "-packages:libKWFile.so|@PROJECTS@/hello.tqp5"
  WORKDIR $<TARGET_FILE_DIR:KWFile> PROJECTS ${QUILLON_SAMPLES} OUT_HAS "  Information: Linux" LAST_LINE "Run result: OK")

add_test(NAME cli_sigint_during_delay
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/sigint_test.sh $<TARGET_FILE:quillon> ${QUILLON_CLI_FIXTURES}/delay.tqp5
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/sigint)
set_tests_properties(cli_sigint_during_delay PROPERTIES TIMEOUT 60)
# An event script that never ends by itself gives up on SIGINT, in every language. Unstopped, it
# would run until the time-out; the limit leaves room for a loaded machine (the figures on a calm
# one are in the issue's note).
foreach(language vbscript javascript python)
  add_test(NAME cli_sigint_during_${language}_loop
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/sigint_test.sh $<TARGET_FILE:quillon>
            ${QUILLON_CLI_FIXTURES}/endless_${language}.tqp5 ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/sigint_${language}
            looping 10000)
  set_tests_properties(cli_sigint_during_${language}_loop PROPERTIES TIMEOUT 60)
endforeach()
# A stop while the runner starts ends its reading of a registry store that a pipe feeds without
# end, and the project does not run.
add_test(NAME cli_stop_while_loading
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/stop_while_loading_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/stop_while_loading)
set_tests_properties(cli_stop_while_loading PROPERTIES TIMEOUT 300)

# A password's value reaches the program but never the output: titles, If terms and the
# program's parameters show "*****".
quillon_cli_test(password_canary STATUS 0 ARGS "password.tqp5"
  OUT_HAS "Set Variable Again to [ ***** ]|***** = *****|-eq 11 && test $0 = $1\" ***** *****"
  OUT_LACKS "canary" ERR_LACKS "canary" LAST_LINE "Run result: OK")
# Python's variables object sets and reads by name; a variable asked for as a member raises an
# error that names the members it has.
quillon_cli_test(python_variables_object STATUS 1 ARGS "python_variables.tqp5"
  OUT_HAS "Information: Python reads Age = 5|Variable Seen set to: 5|AttributeError: native object has no member 'Age'|its members are GetVariable, SetVariable, GetVariableList"
  LAST_LINE "Run result: BUILDFAILED")
# VBScript event scripts as build scripts write them: text compared with numbers, a function
# building its result from itself, a For loop over text bounds, a RegExp made by ProgID.
quillon_cli_test(vbscript_text_against_number STATUS 0 ARGS "vbs_text_against_number.tqp5"
  OUT_HAS "text against number: False|empty text against zero: False|yes against True: False|exit code is zero|case: else"
  LAST_LINE "Run result: OK")
quillon_cli_test(vbscript_function_result STATUS 0 ARGS "vbs_function_result.tqp5"
  OUT_HAS "joined: x,x, counted: 2" LAST_LINE "Run result: OK")
quillon_cli_test(vbscript_for_text_bounds STATUS 0 ARGS "vbs_for_text_bounds.tqp5"
  OUT_HAS "text bounds: <1><2>|text start and step: <1><2><3>" LAST_LINE "Run result: OK")
quillon_cli_test(vbscript_regexp_progid STATUS 0 ARGS "vbs_regexp_progid.tqp5"
  OUT_HAS "replaced: build # of #" LAST_LINE "Run result: OK")

# Event scripts in Python, run by the script host library built beside the program.
quillon_cli_test(python_event_scripts STATUS 0 ARGS "python_event_scripts.tqp5"
  OUT_HAS "Python 3.11 says hello: Set Variable Greeting|{\"skip\": false}|Greeting is now: from the project"
  LAST_LINE "Run result: OK")

# A typed variable written without a default starts at its type's zero; a default that cannot
# become its variable's value, or defaults that refer to each other, stop the run before it
# starts, with the engine's words on standard error.
quillon_cli_test(typed_variables_without_default STATUS 0 ARGS "typed_without_default.tqp5"
  OUT_HAS "Information: Count=[0] Ratio=[0] Flag=[False]" LAST_LINE "Run result: OK")
quillon_cli_test(bad_integer_default STATUS 14 ARGS "bad_integer_default.tqp5"
  ERR_HAS "Unable to set the variable Count: Variable Count Is of Type Integer" OUT_LACKS "never"
  LAST_LINE "Run result: ERRORSETTINGVARIABLE")
quillon_cli_test(recursive_defaults STATUS 14 ARGS "recursive_defaults.tqp5"
  ERR_HAS "recursive variable reference" OUT_LACKS "never" LAST_LINE "Run result: ERRORSETTINGVARIABLE")
# Define Variable for variables the run has already set keeps their values and moves only the
# default; one the run left alone follows the new default.
quillon_cli_test(define_keeps_run_value STATUS 0 ARGS "define_keeps_run_value.tqp5"
  OUT_HAS "Information: Count=[6] Name=[six] Untouched=[7]" LAST_LINE "Run result: OK")
# A Stop Run in a branch of an ASync Action Group ends the whole run with the stop's result.
quillon_cli_test(async_branch_stop STATUS 0 ARGS "async_branch_stop.tqp5"
  OUT_HAS "Success: Run Stopped" OUT_LACKS "ran-after-group" LAST_LINE "Run result: OK")
# The command-line runner is a console, and nobody sits at it.
quillon_cli_test(run_mode STATUS 0 ARGS "run_mode.tqp5"
  OUT_HAS "Information: console=True interactive=False" LAST_LINE "Run result: OK")

add_test(NAME cli_closed_pipe
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/closed_pipe_test.sh $<TARGET_FILE:quillon> ${QUILLON_CLI_FIXTURES}/closed_pipe.tqp5
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/closed_pipe)
set_tests_properties(cli_closed_pipe PROPERTIES TIMEOUT 60)

# A folder copied whole into the work folder, links included, a seed over the sandbox and a
# variable set for the runner all reach the program the project starts.
quillon_cli_test(files_seed_env STATUS 0 ARGS "files_and_seed.tqp5"
  FILES ${QUILLON_CLI_FIXTURES}/files_and_seed/files SEED ${QUILLON_CLI_FIXTURES}/files_and_seed/seed
  ENV "QUILLON_PROBE=@SANDBOX@/probe"
  OUT_HAS "Information: deep leaf|Information: seeded setting|/cli_sandbox/files_seed_env/probe"
  LAST_LINE "Run result: OK")
# The file package's loops over a tree copied into the work folder: a list makes three files, a
# file iterator joins them, their size goes into variables, an ini iterator writes its entries
# and a file set is copied keeping its folders; the last action lists what was made.
quillon_cli_test(kwfile_loops STATUS 0 ARGS "loops.tqp5" WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile
  FILES ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/loops_tree GOLDEN ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/loops.golden)
# The disc package: Create ISO Image over a copied tree, the image read back by xorriso in the
# same run; a missing file with FailIfFilesMissing fails the run.
quillon_cli_test(create_iso STATUS 0 ARGS "create_iso.tqp5" FILES ${QUILLON_CLI_FIXTURES}/create_iso/tree
  OUT_HAS "Success: ISO file writtten.|: 'TEST'|'/Src/Sub/Nested.txt'|'/Src/a.txt'|'/readme.txt'"
  OUT_LACKS "skip.bin" LAST_LINE "Run result: OK")
quillon_cli_test(create_iso_missing STATUS 1 ARGS "create_iso_missing.tqp5" FILES ${QUILLON_CLI_FIXTURES}/create_iso/tree
  OUT_HAS "Error: Error: src/gone.txt does not exist|Error: Failed to create ISO." LAST_LINE "Run result: BUILDFAILED")
# Names the ISO 9660 and Joliet trees cannot hold, and a file's date, read back by xorriso: the
# Rock Ridge tree keeps them all, and each name the main tree changed is logged with its new name.
add_test(NAME cli_disc_image_names
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/disc_image_names_test.sh $<TARGET_FILE:quillon>
          ${QUILLON_CLI_FIXTURES}/create_iso/names/names.tqp5 ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/disc_image_names)
set_tests_properties(cli_disc_image_names PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
add_test(NAME cli_disc_image_deep
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/disc_image_deep_test.sh $<TARGET_FILE:quillon>
          ${QUILLON_CLI_FIXTURES}/create_iso/names/names.tqp5 ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/disc_image_deep)
set_tests_properties(cli_disc_image_deep PROPERTIES SKIP_RETURN_CODE 77)
# The disc package's recorders: the seeded machine settings name the alias "Test" for a
# pseudo-drive, a file in the work folder. Create ISO Image makes an image, Check CD Ready finds
# the drive ready, Burn ISO Image writes the image onto it and the file equals the image. An alias
# the settings do not hold fails with the burner-format Error.
set(QUILLON_BURN_SEED ${CMAKE_CURRENT_BINARY_DIR}/cli_seed/burn_iso)
file(WRITE ${QUILLON_BURN_SEED}/MACHINE_SETTINGS/Quillon/Tessera5/Tessera5.ini
  "[CDBurning]\nBurnerAlias0=Test\nBurner0=stdio:${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/burn_iso/work/disc.img WARP DRIVE\n")
quillon_cli_test(burn_iso STATUS 0 ARGS "burn_iso.tqp5" FILES ${QUILLON_CLI_FIXTURES}/burn_iso/tree
  SEED ${QUILLON_BURN_SEED}
  OUT_HAS "work/disc.img WARP DRIVE|Success: Media in drive is : |Information: Media in drive is : |Information: Starting Burn....|Success: Burn successful.|The disc equals the image"
  ERR_LACKS "libburn" LAST_LINE "Run result: OK")
quillon_cli_test(burn_iso_undefined STATUS 1 ARGS "burn_iso_undefined.tqp5" FILES ${QUILLON_CLI_FIXTURES}/burn_iso/tree
  SEED ${QUILLON_BURN_SEED}
  OUT_HAS "Error: Error : invalid Burner Alias format - please redefine your alias" LAST_LINE "Run result: BUILDFAILED")
# An expression error's context shows a name longer than its fifty characters whole.
quillon_cli_test(long_name_error STATUS 0 ARGS "long_name_error.tqp5"
  OUT_HAS "does not exist! [AVeryLongVariableNameThatDoesNotExistAnywhereAtAll12345‸%]" LAST_LINE "Run result: OK")
