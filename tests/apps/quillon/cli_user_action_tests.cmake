# Package-defined actions written in JavaScript, one of each base type, from the sample package:
# a standard type logs and sets a variable, a program type runs sh, an iterator type runs its
# child once per item and a false decision hands over to the Else after it.
set(QUILLON_USER_ACTIONS ${QUILLON_CLI_FIXTURES}/user_actions)
quillon_cli_test(user_actions STATUS 0 ARGS "-packages:actions.pkg|actions.tqp5"
  WORKDIR ${QUILLON_USER_ACTIONS} FILES ${QUILLON_USER_ACTIONS}
  OUT_HAS "Information: hello from a package|Information: greeting is hello from a package|Information: program said: out|Information: item a|Information: item b|Information: item c|Information: the else ran"
  OUT_LACKS "never logged" LAST_LINE "Run result: OK")
quillon_cli_test(user_action_fails STATUS 1 ARGS "-packages:actions.pkg|refuse.tqp5"
  WORKDIR ${QUILLON_USER_ACTIONS} FILES ${QUILLON_USER_ACTIONS}
  OUT_HAS "Failed action: Refuse" LAST_LINE "Run result: BUILDFAILED")
quillon_cli_test(user_action_powershell STATUS 1 ARGS "-packages:actions.pkg|powershell.tqp5"
  WORKDIR ${QUILLON_USER_ACTIONS} FILES ${QUILLON_USER_ACTIONS}
  OUT_HAS "Error: Error loading Script Engine : Microsoft PowerShell is not installed or is not accessible.|No PowerShell host is available on this platform."
  LAST_LINE "Run result: BUILDFAILED")
# An OnLoaded script that raises shows its error box on standard error; the project still runs.
quillon_cli_test(user_action_onloaded_error STATUS 0 ARGS "-packages:actions.pkg|broken_loader.tqp5"
  WORKDIR ${QUILLON_USER_ACTIONS} FILES ${QUILLON_USER_ACTIONS}
  ERR_HAS "Error occured in OnLoaded action event:|the loader broke" LAST_LINE "Run result: OK")
# Without the package (an empty saved list) the project names types nothing provides.
quillon_cli_test(user_actions_without_package STATUS 9 ARGS "actions.tqp5"
  WORKDIR ${QUILLON_USER_ACTIONS} LAST_LINE "Run result: PROJECTLOADERROR")
# A package action whose type ID no loaded package defines, or that gives none, is never left
# out unseen: the load stops and names it with its line, the ID and the packages searched, and
# -validate names it and goes on to the other actions.
quillon_cli_test(user_action_unknown_type STATUS 9 ARGS "-packages:actions.pkg|unknown_type_id.tqp5"
  WORKDIR ${QUILLON_USER_ACTIONS} FILES ${QUILLON_USER_ACTIONS}
  ERR_HAS "unknown_type_id.tqp5:10: samples.logtext: Action Definition (kwap) Missing for this action. No loaded package defines its action type {B5A1C0DE-0009-4A00-8000-000000000009}|packages searched: |/actions.pkg"
  OUT_LACKS "Information" LAST_LINE "Run result: PROJECTLOADERROR")
quillon_cli_test(user_action_without_type_id STATUS 9 ARGS "-packages:actions.pkg|no_type_id.tqp5"
  WORKDIR ${QUILLON_USER_ACTIONS} FILES ${QUILLON_USER_ACTIONS}
  ERR_HAS "no_type_id.tqp5:17: samples.logtext: Action Definition (kwap) Missing for this action. It has no action type ID (actiontypeid)|/actions.pkg"
  OUT_LACKS "Information" LAST_LINE "Run result: PROJECTLOADERROR")
quillon_cli_test(user_action_unknown_type_validate STATUS 11 ARGS "-validate|-packages:actions.pkg|unknown_type_id.tqp5"
  WORKDIR ${QUILLON_USER_ACTIONS} FILES ${QUILLON_USER_ACTIONS}
  ERR_HAS "unknown_type_id.tqp5:10: samples.logtext: Action Definition (kwap) Missing for this action. No loaded package defines its action type {B5A1C0DE-0009-4A00-8000-000000000009}"
  LAST_LINE "Run result: VALIDATIONERROR")
quillon_cli_test(user_action_without_type_id_validate STATUS 11 ARGS "-validate|-packages:actions.pkg|no_type_id.tqp5"
  WORKDIR ${QUILLON_USER_ACTIONS} FILES ${QUILLON_USER_ACTIONS}
  ERR_HAS "no_type_id.tqp5:17: samples.logtext: Action Definition (kwap) Missing for this action. It has no action type ID (actiontypeid)"
  LAST_LINE "Run result: VALIDATIONERROR")
# With a package of the saved list that did not load, the same project is missing a package.
add_test(NAME cli_user_action_unknown_type_package_failed
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/unbound_action_test.sh $<TARGET_FILE:quillon>
          ${QUILLON_USER_ACTIONS} ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/unbound_action_package_failed)
set_tests_properties(cli_user_action_unknown_type_package_failed PROPERTIES TIMEOUT 60)
# Exit Loop below a package decision and a package standard action ends the package loop that
# holds them: standard and decision types are no loops.
quillon_cli_test(user_action_exit_loop STATUS 0 ARGS "-packages:actions.pkg|exit_loop.tqp5"
  WORKDIR ${QUILLON_USER_ACTIONS} FILES ${QUILLON_USER_ACTIONS}
  OUT_HAS "Information: item a|Information: item b|Information: leaving at b|Information: after the loop"
  OUT_LACKS "item c" LAST_LINE "Run result: OK")
# A COM-kind type whose class a plug-in registers: the package names the plug-in (built beside
# the tests) as its AssociatedBPL, so the package file is written when the build knows its path.
set(QUILLON_COM_ACTIONS ${CMAKE_CURRENT_BINARY_DIR}/com_actions)
file(GENERATE OUTPUT ${QUILLON_COM_ACTIONS}/com.pkg CONTENT
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<kwactionpackage name=\"Greetings\" kwversion=\"80\">
  <AssociatedBPL><![CDATA[$<TARGET_FILE:com_action_plugin>]]></AssociatedBPL>
  <action name=\"Greeting\" category=\"Samples\" id=\"{B5A1C0DE-0008-4A00-8000-000000000008}\" serialize-as=\"samples.greeting\" progid=\"QuillonSamples.Greeting\" type=\"ComObject\" base=\"Standard Action\">
    <properties><property name=\"Name\" type=\"string\"/></properties>
  </action>
</kwactionpackage>
")
quillon_cli_test(user_action_com STATUS 0 ARGS "-packages:com.pkg|com.tqp5"
  WORKDIR ${QUILLON_USER_ACTIONS}/com FILES ${QUILLON_COM_ACTIONS}
  OUT_HAS "Information: hello world from a plug-in object" LAST_LINE "Run result: OK")
# The managed runtime does not start here, so the .NET kind has no class and the project that
# uses one of its types does not load; the refusal says the runtime is what is missing.
quillon_cli_test(user_action_dotnet_unloaded STATUS 9 ARGS "-packages:dotnet.pkg|dotnet.tqp5"
  WORKDIR ${QUILLON_USER_ACTIONS}/dotnet FILES ${QUILLON_USER_ACTIONS}/dotnet
  ERR_HAS "class : samples.managedgreeting not registered|The action type samples.managedgreeting is a .NET action of |dotnet.pkg: the .NET runtime is not available here, so it cannot run."
  LAST_LINE "Run result: PROJECTLOADERROR")

# Package actions in each script language: one loops for ever, one raises, one does not
# compile, one reads its events; and a program type whose program sleeps.
set(QUILLON_PACKAGE_SCRIPTS ${QUILLON_CLI_FIXTURES}/package_scripts)
# SIGINT ends the program or the endless script at once, as it ends the engine's own actions;
# the program type judges no result of a program it stopped. The limit leaves room for a
# loaded machine: unstopped, the program sleeps 30 s and the scripts never end.
add_test(NAME cli_sigint_during_package_program
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/sigint_test.sh $<TARGET_FILE:quillon>
          ${QUILLON_PACKAGE_SCRIPTS}/sleep_program.tqp5 ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/sigint_package_program
          "Information: sleeping" 10000 ${QUILLON_PACKAGE_SCRIPTS}/kinds.pkg "the result was interpreted")
set_tests_properties(cli_sigint_during_package_program PROPERTIES TIMEOUT 60)
foreach(language js vbs py)
  add_test(NAME cli_sigint_during_package_${language}_loop
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/sigint_test.sh $<TARGET_FILE:quillon>
            ${QUILLON_PACKAGE_SCRIPTS}/spin_${language}.tqp5 ${CMAKE_CURRENT_BINARY_DIR}/cli_sandbox/sigint_package_${language}
            "Information: looping" 10000 ${QUILLON_PACKAGE_SCRIPTS}/kinds.pkg)
  set_tests_properties(cli_sigint_during_package_${language}_loop PROPERTIES TIMEOUT 60)
endforeach()
# A failing event script says what failed and where, in every language: the error raised on the
# script's second line (the third of its frame, whose first line is the heading) or the line
# that does not compile; then the action fails.
set(QUILLON_SYNTAX_ERROR_js "SyntaxError: empty expression not allowed")
set(QUILLON_SYNTAX_ERROR_vbs "Expected expression")
set(QUILLON_SYNTAX_ERROR_py "SyntaxError: '(' was never closed")
foreach(language js vbs py)
  quillon_cli_test(package_${language}_raise STATUS 1 ARGS "-packages:kinds.pkg|raise_${language}.tqp5"
    WORKDIR ${QUILLON_PACKAGE_SCRIPTS} FILES ${QUILLON_PACKAGE_SCRIPTS}
    OUT_HAS "  Error: Error Executing script : OnExecute|boom from the script|  Error: Line: 3|Failed action: Raise"
    LAST_LINE "Run result: BUILDFAILED")
  quillon_cli_test(package_${language}_syntax_error STATUS 1 ARGS "-packages:kinds.pkg|syntax_${language}.tqp5"
    WORKDIR ${QUILLON_PACKAGE_SCRIPTS} FILES ${QUILLON_PACKAGE_SCRIPTS}
    OUT_HAS "  Error: Error Executing script : OnExecute|${QUILLON_SYNTAX_ERROR_${language}}|  Error: Line: 3|Failed action: Syntax"
    LAST_LINE "Run result: BUILDFAILED")
  # The script reaches the action's events by number and by name, and an event's parameters.
  quillon_cli_test(package_${language}_events STATUS 0 ARGS "-packages:kinds.pkg|events_${language}.tqp5"
    WORKDIR ${QUILLON_PACKAGE_SCRIPTS} FILES ${QUILLON_PACKAGE_SCRIPTS}
    OUT_HAS "  Information: first event OnNoted, named event OnNoted, its parameter Note" LAST_LINE "Run result: OK")
endforeach()
