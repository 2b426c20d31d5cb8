# The user guide's examples (docs/examples), each run through the runner with what the guide
# says it prints; and the action catalogue, which must be what tools/action_catalog prints now
# (included after cli_tests.cmake, whose quillon_cli_test they use).
set(QUILLON_DOC_EXAMPLES ${CMAKE_SOURCE_DIR}/docs/examples)

quillon_cli_test(doc_first STATUS 0 ARGS "first.tqp5" WORKDIR ${QUILLON_DOC_EXAMPLES}
  OUT_HAS "Set Variable Greeting to [ Hello, world ]|Set Variable Shout to [ HELLO, WORLD ]" LAST_LINE "Run result: OK")
quillon_cli_test(doc_first_variable STATUS 0 ARGS "-var:Name=you|first.tqp5" WORKDIR ${QUILLON_DOC_EXAMPLES}
  OUT_HAS "Set Variable Greeting to [ Hello, you ]" LAST_LINE "Run result: OK")
quillon_cli_test(doc_values STATUS 0 ARGS "-var:Secret=s3cret|values.tqp5" WORKDIR ${QUILLON_DOC_EXAMPLES}
  OUT_HAS "a \"quoted\" word, 1 + 1 = 2 > 1, a back\\slash|Set Variable Lines to|Information: second line|Set Variable Total to [ 40 ]|values.tqp5 runs on version|Set Variable Copy to [ ***** ]"
  OUT_LACKS "s3cret" LAST_LINE "Run result: OK")
quillon_cli_test(doc_lists STATUS 0 ARGS "lists.tqp5" WORKDIR ${QUILLON_DOC_EXAMPLES}
  OUT_HAS "Information: 1. Prepare|Out variable [Answer] was set to [hello, the caller].|Set Variable Trace to [ prepared / answer: hello, the caller ]"
  LAST_LINE "Run result: OK")
quillon_cli_test(doc_lists_named STATUS 0 ARGS "lists.tqp5|Prepare" WORKDIR ${QUILLON_DOC_EXAMPLES}
  OUT_HAS "Set Variable Trace to [ prepared ]" OUT_LACKS "Run Action List" LAST_LINE "Run result: OK")
quillon_cli_test(doc_lists_listed STATUS 0 ARGS "-lists|lists.tqp5" WORKDIR ${QUILLON_DOC_EXAMPLES}
  OUT_HAS "Default|Greet|Prepare" OUT_LACKS "Run result")
quillon_cli_test(doc_scripts STATUS 0 ARGS "scripts.tqp5" WORKDIR ${QUILLON_DOC_EXAMPLES}
  OUT_HAS "VBScript sees Set Variable Greeting to [ from the project ]|JavaScript sees from the project, result true|Python sees Count = 2"
  OUT_LACKS "Variable Greeting set to: never set" LAST_LINE "Run result: OK")
quillon_cli_test(doc_misspelt STATUS 11 ARGS "-validate|misspelt.tqp5" WORKDIR ${QUILLON_DOC_EXAMPLES}
  ERR_HAS "misspelt.tqp5:11:9: \"newvalu\" is no property of action.variable.set; the reader ignores it"
  LAST_LINE "Run result: VALIDATIONERROR")

add_test(NAME docs_action_catalogue_current
  COMMAND ${CMAKE_COMMAND} -E compare_files --ignore-eol ${CMAKE_SOURCE_DIR}/docs/actions.md
          ${CMAKE_BINARY_DIR}/tools/actions.md)
# The committed catalogue against the registries themselves: every type with a line on what it
# does, every default a new action holds, every member of every enumeration with its words.
set(QUILLON_CATALOG_CHECK_ENV ASAN_OPTIONS=detect_leaks=0)
foreach(folder USER_SETTINGS MACHINE_SETTINGS USER_DATA MACHINE_DATA DOCUMENTS COMMON_DOCUMENTS COMMON_FILES
               TEMP RUNTIME USER_REGISTRY MACHINE_REGISTRY MACHINE_LOCKS MANAGED_RUNTIME)
  list(APPEND QUILLON_CATALOG_CHECK_ENV
       QUILLON_${folder}_DIR=${CMAKE_CURRENT_BINARY_DIR}/catalogue_check_folders/${folder})
endforeach()
add_test(NAME docs_action_catalogue_complete
  COMMAND ${CMAKE_COMMAND} -E env ${QUILLON_CATALOG_CHECK_ENV} $<TARGET_FILE:action_catalog>
          --check ${CMAKE_SOURCE_DIR}/docs/actions.md)
# The catalogue's examples, all in one project, load with every member a property of its block.
quillon_cli_test(docs_action_catalogue_examples STATUS 0 ARGS "-validate|catalogue_examples.tqp5"
  WORKDIR ${CMAKE_BINARY_DIR}/tools ERR_LACKS "is no property" LAST_LINE "Run result: OK")
