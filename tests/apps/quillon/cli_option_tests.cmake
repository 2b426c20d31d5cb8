# CTest cases of the runner's options and the exit status each situation leads to (included
# after cli_tests.cmake, whose quillon_cli_test they use).
set(QUILLON_OPTION_FILES ${QUILLON_CLI_FIXTURES}/options)

# Named lists run in the order given, each after its dependencies.
quillon_cli_test(lists_in_order STATUS 0 ARGS "lists.tqp5|Build|Default" WORKDIR ${QUILLON_OPTION_FILES}
  OUT_HAS "Set Variable Trace to [ [prepare] ]|Set Variable Trace to [ [prepare][build count=1 flag=False name=plain] ]|Set Variable Trace to [ [prepare][build count=1 flag=False name=plain][default] ]"
  LAST_LINE "Run result: OK")
quillon_cli_test(unknown_list STATUS 2 ARGS "lists.tqp5|Build|Nope" WORKDIR ${QUILLON_OPTION_FILES}
  ERR_HAS "no action list named \"Nope\"" OUT_LACKS "Set Variable" LAST_LINE "Run result: INVALIDARGS")
quillon_cli_test(show_lists STATUS 0 ARGS "-lists|lists.tqp5" WORKDIR ${QUILLON_OPTION_FILES}
  OUT_HAS "Default|Prepare	Gets the sources ready|Build|Fail" OUT_LACKS "Run result|Set Variable")
# A failure names the list and the action's number in it, nested actions counted.
quillon_cli_test(failed_action_place STATUS 1 ARGS "lists.tqp5|Fail" WORKDIR ${QUILLON_OPTION_FILES}
  OUT_HAS "Failed action: Raise Exception [A planned failure] (action list \"Fail\", action 3)"
  LAST_LINE "Run result: BUILDFAILED")
quillon_cli_test(quiet STATUS 1 ARGS "-quiet|lists.tqp5|Default|Fail" WORKDIR ${QUILLON_OPTION_FILES}
  OUT_HAS "Raise Exception [A planned failure]|  Error: A planned failure" OUT_LACKS "Information:|Success:|Set Variable"
  LAST_LINE "Run result: BUILDFAILED")

# Variables take the command line's values after the reset, converted to their types; a
# password's value reaches the run and never the output.
quillon_cli_test(variables_set STATUS 0
  ARGS "-var:Count=42|-var:flag=true|-var:Name=a=b|-var:Secret=hunter2|lists.tqp5|Build" WORKDIR ${QUILLON_OPTION_FILES}
  OUT_HAS "[build count=42 flag=True name=a=b]|Set Variable Copy to [ ***** ]" OUT_LACKS "hunter2" ERR_LACKS "hunter2"
  LAST_LINE "Run result: OK")
foreach(case "unknown_variable;-var:Nope=1;Nope: no such variable"
             "unconvertible_variable;-var:Count=abc;Unable to set the variable Count: "
             "system_variable;-var:TQVERSION=1;TQVERSION: it is a system variable")
  list(GET case 0 name)
  list(GET case 1 option)
  list(GET case 2 message)
  quillon_cli_test(${name} STATUS 14 ARGS "${option}|lists.tqp5" WORKDIR ${QUILLON_OPTION_FILES}
    ERR_HAS "${message}" OUT_LACKS "Set Variable" LAST_LINE "Run result: ERRORSETTINGVARIABLE")
endforeach()
quillon_cli_test(variable_without_value STATUS 2 ARGS "-var:Count|lists.tqp5" WORKDIR ${QUILLON_OPTION_FILES}
  ERR_HAS "Expected NAME=VALUE but got \"Count\"" LAST_LINE "Run result: INVALIDARGS")

# Parameter files, named with @ or -p and nested, hold arguments a line each.
quillon_cli_test(parameter_file STATUS 0 ARGS "@build.args" WORKDIR ${QUILLON_OPTION_FILES}
  OUT_HAS "build count=7 flag" LAST_LINE "Run result: OK")
quillon_cli_test(nested_parameter_files STATUS 0 ARGS "-p:outer.args" WORKDIR ${QUILLON_OPTION_FILES}
  OUT_LACKS "Set Variable" LAST_LINE "Run result: OK")
# A parameter file's error is one line naming the file and its line, without the usage.
quillon_cli_test(parameter_file_missing STATUS 16 ARGS "@absent.args|lists.tqp5" WORKDIR ${QUILLON_OPTION_FILES}
  ERR_HAS "Parameter File [absent.args] does not exist" ERR_LACKS "-packages" LAST_LINE "Run result: PARAMFILEMISSING")
quillon_cli_test(parameter_file_including_itself STATUS 17 ARGS "-p:self.args|lists.tqp5" WORKDIR ${QUILLON_OPTION_FILES}
  ERR_HAS "self.args:2: Parameter File [self.args] includes itself" ERR_LACKS "-packages"
  LAST_LINE "Run result: PARAMFILEERROR")
quillon_cli_test(parameter_file_unknown_option STATUS 2 ARGS "@bad_option.args" WORKDIR ${QUILLON_OPTION_FILES}
  ERR_HAS "bad_option.args:2: Unknown command line option : -bogus" ERR_LACKS "-packages" LAST_LINE "Run result: INVALIDARGS")
# Blanks around a parameter file's lines are no part of the arguments.
quillon_cli_test(parameter_file_padded STATUS 0 ARGS "@padded.args" WORKDIR ${QUILLON_OPTION_FILES}
  OUT_HAS "build count=7 flag" LAST_LINE "Run result: OK")

quillon_cli_test(version STATUS 0 ARGS "-version" OUT_HAS "quillon 5." OUT_LACKS "Run result")
foreach(option h ?)
  quillon_cli_test(help_${option} STATUS 0 ARGS "-${option}" OUT_HAS "-var:<var>|-lists|<list>" OUT_LACKS "Run result")
endforeach()

# A package the user named that does not load stops everything before the project loads.
# Action packages alone in -packages leave the plug-ins to load as without the option.
quillon_cli_test(action_package_keeps_plugins STATUS 0 ARGS "-packages:actions.pkg|hello.tqp5" WORKDIR ${QUILLON_SAMPLES}
  FILES ${QUILLON_SAMPLES} OUT_HAS "Information: Linux" LAST_LINE "Run result: OK")
quillon_cli_test(named_package_fails STATUS 12 ARGS "-packages:libKWNoSuch.so|hello.tqp5" WORKDIR ${QUILLON_SAMPLES}
  ERR_HAS "Package |libKWNoSuch.so" OUT_LACKS "Information" LAST_LINE "Run result: PACKAGEERROR")
# A side file that cannot be written (the run put a folder in its place): the run happened,
# its record beside the project did not.
quillon_cli_test(side_file_unwritable STATUS 21 ARGS "side_file.tqp5" WORKDIR ${QUILLON_OPTION_FILES}
  ERR_HAS "Error saving project info file|side_file.tqpInf" OUT_HAS "mkdir -p side_file.tqpInf"
  LAST_LINE "Run result: PROJECTINFOREADONLY")
add_test(NAME cli_required_package_not_loaded
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/copied_program_test.sh $<TARGET_FILE:quillon> ${QUILLON_SAMPLES}/hello.tqp5
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/copied_program)
set_tests_properties(cli_required_package_not_loaded PROPERTIES TIMEOUT 60)
add_test(NAME cli_unused_package_never_loads
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/unused_plugin_test.sh $<TARGET_FILE:quillon>
          ${QUILLON_CLI_FIXTURES}/set_one_variable.tqp5 ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/unused_plugin)
set_tests_properties(cli_unused_package_never_loads PROPERTIES TIMEOUT 60)
# A package the settings name from outside the program's folder may register what a run uses
# without looking it up, so it loads at start, before a project that needs no plug-in runs.
set(QUILLON_THIRD_PACKAGE_SEED ${CMAKE_CURRENT_BINARY_DIR}/cli_seed/third_package)
file(WRITE ${QUILLON_THIRD_PACKAGE_SEED}/MACHINE_SETTINGS/Quillon/Tessera5/Tessera5.ini
  "[KnownPackages]\n/nonexistent/libthird.so=Third\n")
quillon_cli_test(third_package_loads_at_start STATUS 0 ARGS "set_one_variable.tqp5"
  SEED ${QUILLON_THIRD_PACKAGE_SEED} ERR_HAS "Package /nonexistent/libthird.so: "
  OUT_HAS "Variable target set to: build/part.o" LAST_LINE "Run result: OK")
add_test(NAME cli_action_defs_folder
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/action_defs_test.sh $<TARGET_FILE:quillon> ${QUILLON_SAMPLES}/hello.tqp5
          ${CMAKE_SOURCE_DIR}/tests/fixtures/packages/script-standard.pkg ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/action_defs)
set_tests_properties(cli_action_defs_folder PROPERTIES TIMEOUT 120)

# Validation runs nothing: it names the problems the actions report and the members the reader
# ignored, with their places in the file.
quillon_cli_test(validate_problems STATUS 11 ARGS "-validate|validate.tqp5" WORKDIR ${QUILLON_OPTION_FILES}
  ERR_HAS "validate.tqp5:18:9: \"lhsvalus\" is no property of action.while|validate.tqp5:21:11: \"descripton\" is no property of action.comment|VariableName: No variable Selected"
  OUT_LACKS "Append" LAST_LINE "Run result: VALIDATIONERROR")
quillon_cli_test(validate_xml_problems STATUS 11 ARGS "-validate|validate.tqx5" WORKDIR ${QUILLON_OPTION_FILES}
  ERR_HAS "validate.tqx5:11: \"lhsvalus\" is no property of action.while|validate.tqx5:13: \"descripton\" is no property of action.comment"
  LAST_LINE "Run result: VALIDATIONERROR")
quillon_cli_test(validate_clean STATUS 0 ARGS "-validate|lists.tqp5" WORKDIR ${QUILLON_OPTION_FILES}
  OUT_LACKS "Set Variable" LAST_LINE "Run result: OK")

# The run log: a chosen file, a folder that cannot be made, no log, history and export.
quillon_cli_test(log_folder_unusable STATUS 5 ARGS "-log:lists.tqp5/run.log5|lists.tqp5" WORKDIR ${QUILLON_OPTION_FILES}
  ERR_HAS "Unable to make the log's folder|Not a directory" OUT_LACKS "Set Variable" LAST_LINE "Run result: LOGFILEPROBLEM")
quillon_cli_test(export_unknown_format STATUS 2 ARGS "-export:run.pdf|lists.tqp5" WORKDIR ${QUILLON_OPTION_FILES}
  ERR_HAS "must end in .txt, .xml, .html or .htm" LAST_LINE "Run result: INVALIDARGS")
quillon_cli_test(run_without_export STATUS 2 ARGS "-run:1|lists.tqp5" WORKDIR ${QUILLON_OPTION_FILES}
  ERR_HAS "-run names the run to export" LAST_LINE "Run result: INVALIDARGS")
add_test(NAME cli_log_history_export
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/history_test.sh $<TARGET_FILE:quillon> ${QUILLON_OPTION_FILES}/lists.tqp5
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/log_history_export)
set_tests_properties(cli_log_history_export PROPERTIES TIMEOUT 600)
add_test(NAME cli_export_page_as_sheet
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/export_page_test.sh $<TARGET_FILE:quillon> ${QUILLON_OPTION_FILES}/lists.tqp5
          ${CMAKE_SOURCE_DIR}/apps/quillon/Stylesheets ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/export_page_as_sheet)
set_tests_properties(cli_export_page_as_sheet PROPERTIES TIMEOUT 300)
add_test(NAME cli_export_stopped
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/export_stop_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/export_stopped)
set_tests_properties(cli_export_stopped PROPERTIES TIMEOUT 900)
add_test(NAME cli_log_read_beside_writer
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/log_reader_test.sh $<TARGET_FILE:quillon>
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/log_read_beside_writer)
set_tests_properties(cli_log_read_beside_writer PROPERTIES TIMEOUT 300)

# Installed under a prefix, the program finds its plug-ins, script host and style sheets from
# its own place; a copy with nothing beside it names the folder it searched.
add_test(NAME cli_installed_program
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} $<TARGET_FILE:quillon>
          ${QUILLON_SAMPLES}/hello.tqp5 ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/installed_program)
set_tests_properties(cli_installed_program PROPERTIES TIMEOUT 600)
# The Debian package names every library the program opens when it needs it, and carries a
# copyright file and a manual page.
add_test(NAME cli_deb_package
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/deb_package_test.sh ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/deb_package)
set_tests_properties(cli_deb_package PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)

# An empty start list: nothing to run; a named list runs all the same.
quillon_cli_test(empty_main_list STATUS 23 ARGS "empty_default.tqp5" WORKDIR ${QUILLON_OPTION_FILES}
  ERR_HAS "main action list holds no action" LAST_LINE "Run result: EMPTYMAINACTIONLIST")
quillon_cli_test(named_list_beside_empty_main_list STATUS 0 ARGS "empty_default.tqp5|Other" WORKDIR ${QUILLON_OPTION_FILES}
  OUT_HAS "Set Variable Greeting to [ from the other list ]" LAST_LINE "Run result: OK")
quillon_cli_test(named_lists_all_empty STATUS 23 ARGS "empty_default.tqp5|Default" WORKDIR ${QUILLON_OPTION_FILES}
  ERR_HAS "The action lists named hold no action to run." LAST_LINE "Run result: EMPTYMAINACTIONLIST")
# An exception of the engine outside the run (its folder for locks cannot exist) ends the
# program with the engine's words.
quillon_cli_test(unhandled_exception STATUS 15 ARGS "lists.tqp5" WORKDIR ${QUILLON_OPTION_FILES}
  ENV "QUILLON_MACHINE_LOCKS_DIR=@WORKDIR@/lists.tqp5/locks"
  ERR_HAS "The engine raised an exception: Cannot Create Mutex" LAST_LINE "Run result: UNHANDLEDEXCEPTION")
