# -validate through quillon: each mistake a user makes in a project file gives its own line,
# with its place, and the status 11; a run warns of each value its load drops.
set(QUILLON_MISTAKES ${QUILLON_CLI_FIXTURES}/validate_mistakes)
set(QUILLON_MISTAKE_PACKAGES ${QUILLON_CLI_FIXTURES}/user_actions)

# name=the line -validate prints for it, up to any ";" (which would split the row).
set(QUILLON_VALIDATE_MISTAKES
  "bad_enumeration=bad_enumeration.tqp5:13:9: modifier = smShout: not a member of TKWSetVariableModifier (smNone, smTrim,"
  "bad_number=bad_number.tqp5:12:9: fromvalue = one: not an Integer"
  "bad_boolean=bad_boolean.tqp5:13:9: applytoexisting = nope: not a Boolean (True or False)"
  "missing_dependency=missing_dependency.tqp5:10:7: the action list \"Default\" depends on the action list {E2000000-0000-4000-8000-0000000000FF}, which the project does not have"
  "missing_run_target=missing_run_target.tqp5:10:7: Run Action List runs the action list {E2000000-0000-4000-8000-0000000000FE}, which the project does not have"
  "misspelt_package_property=misspelt_package_property.tqp5:13:9: \"as.txet\" is no property of samples.logtext"
  "undefined_package_type=undefined_package_type.tqp5:10: samples.logtext: Action Definition (kwap) Missing for this action. No loaded package defines its action type {B5A1C0DE-0009-4A00-8000-0000000000FF}"
  "unclosed_block=unclosed_block.tqp5:")
foreach(row IN LISTS QUILLON_VALIDATE_MISTAKES)
  string(REGEX MATCH "^[^=]*" name "${row}")
  string(REGEX REPLACE "^[^=]*=" "" line "${row}")
  quillon_cli_test(validate_${name} STATUS 11 ARGS "-validate|-packages:actions.pkg|${name}.tqp5"
    WORKDIR ${QUILLON_MISTAKES} FILES ${QUILLON_MISTAKE_PACKAGES}
    ERR_HAS "${line}" OUT_LACKS "Set Variable" LAST_LINE "Run result: VALIDATIONERROR")
endforeach()
# The same project without the mistake passes.
quillon_cli_test(validate_mistake_free STATUS 0 ARGS "-validate|-packages:actions.pkg|clean.tqp5"
  WORKDIR ${QUILLON_MISTAKES} FILES ${QUILLON_MISTAKE_PACKAGES} LAST_LINE "Run result: OK")

# A run loads on as before, and says on standard error which value it dropped, where.
quillon_cli_test(run_warns_of_dropped_value STATUS 0 ARGS "bad_boolean.tqp5" WORKDIR ${QUILLON_MISTAKES}
  ERR_HAS "Warning: |bad_boolean.tqp5:13:9: applytoexisting = nope: not a Boolean (True or False)"
  OUT_HAS "Set Variable" LAST_LINE "Run result: OK")
# A dependency on a list the project lacks stops the load; nothing runs.
quillon_cli_test(run_missing_dependency STATUS 9 ARGS "missing_dependency.tqp5" WORKDIR ${QUILLON_MISTAKES}
  ERR_HAS "missing_dependency.tqp5:10:7: the action list \"Default\" depends on the action list {E2000000-0000-4000-8000-0000000000FF}, which the project does not have"
  OUT_LACKS "Set Variable" LAST_LINE "Run result: PROJECTLOADERROR")
# The XML form gives the line of the element.
quillon_cli_test(validate_xml_bad_number STATUS 11 ARGS "-validate|bad_number.tqx5" WORKDIR ${QUILLON_MISTAKES}
  ERR_HAS "bad_number.tqx5:11: actiontextcolor = red: not an Integer" LAST_LINE "Run result: VALIDATIONERROR")
