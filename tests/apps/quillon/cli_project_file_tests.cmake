# CTest cases of the runner on project files that are broken, cut short or written by hand
# (included after cli_tests.cmake, whose quillon_cli_test they use).
set(QUILLON_PROJECT_FILES ${QUILLON_CLI_FIXTURES}/project_files)

# An XML project whose root element holds no project is a load error, at the top and included.
quillon_cli_test(xml_empty_root STATUS 9 ARGS "empty_root.tqx5" WORKDIR ${QUILLON_PROJECT_FILES}
  ERR_HAS "The project file holds no project" LAST_LINE "Run result: PROJECTLOADERROR")
quillon_cli_test(include_xml_empty_root STATUS 1 ARGS "include_empty_root.tqp5" WORKDIR ${QUILLON_PROJECT_FILES}
  OUT_HAS "  Error: The project file holds no project|Failed action: Include Project"
  LAST_LINE "Run result: BUILDFAILED")
# The library's own encoding complaints join the load error instead of standing alone.
quillon_cli_test(xml_encoding_error STATUS 9 ARGS "bad_encoding.tqx5" WORKDIR ${QUILLON_PROJECT_FILES}
  ERR_HAS "(encoding error: input conversion failed" ERR_LACKS "encoding error :|I/O error :"
  LAST_LINE "Run result: PROJECTLOADERROR")

# A text project cut short, after an action or inside a quoted value, is not run.
quillon_cli_test(truncated_text_project STATUS 9 ARGS "truncated.tqp5" WORKDIR ${QUILLON_PROJECT_FILES}
  ERR_HAS "The text ends inside \"rootaction\" (line 8): its end is missing." OUT_LACKS "Set Variable"
  LAST_LINE "Run result: PROJECTLOADERROR")
quillon_cli_test(unterminated_quote STATUS 9 ARGS "unterminated_quote.tqp5" WORKDIR ${QUILLON_PROJECT_FILES}
  ERR_HAS "unterminated_quote.tqp5:14:21: [Expression Error]: The quoted value that starts here has no closing quote."
  OUT_LACKS "Set Variable" LAST_LINE "Run result: PROJECTLOADERROR")
# "project" is a keyword only as the text's first word: a text that does not open with it is
# refused where it ends, with nothing quoted, however long its line.
quillon_cli_test(long_first_line STATUS 9 ARGS "long_first_line.tqp5" WORKDIR ${QUILLON_PROJECT_FILES}
  ERR_HAS "long_first_line.tqp5:1:3009: [Expression Error]: Expected project but got \"\". [‸]"
  ERR_LACKS "TAILMARK|xxxxxxxxxx" LAST_LINE "Run result: PROJECTLOADERROR")
quillon_cli_test(blank_before_project STATUS 9 ARGS "blank_before_project.tqp5" WORKDIR ${QUILLON_PROJECT_FILES}
  ERR_HAS "blank_before_project.tqp5:7:1: [Expression Error]: Expected project but got \"\". [‸]"
  ERR_LACKS "White Space" LAST_LINE "Run result: PROJECTLOADERROR")

# A second "Default" list is kept under a name no list of the file has; the first one runs.
quillon_cli_test(two_default_lists STATUS 1 ARGS "two_defaults.tqp5" WORKDIR ${QUILLON_PROJECT_FILES}
  OUT_HAS "it was renamed \"Default_2\".|Set Variable Greeting to [ from the first list ]"
  OUT_LACKS "from the second list ]" LAST_LINE "Run result: BUILDFAILED")
# A hand-written text project without a byte-order mark is read as UTF-8.
quillon_cli_test(utf8_without_mark STATUS 1 ARGS "utf8_no_bom.tqp5" WORKDIR ${QUILLON_PROJECT_FILES}
  OUT_HAS "Set Variable Greeting to [ café-€ ]" LAST_LINE "Run result: BUILDFAILED")
# "x\\=y" unescapes in five replacements, in order: "x\=y", then "x=y".
quillon_cli_test(hand_written_escapes STATUS 1 ARGS "hand_escapes.tqp5" WORKDIR ${QUILLON_PROJECT_FILES}
  OUT_HAS "Set Variable Escaped to [ x=y ]" LAST_LINE "Run result: BUILDFAILED")
# A script the text format cannot hold is refused by the save, naming the action and the line.
quillon_cli_test(save_refuses_endscript STATUS 1 ARGS "save_endscript.tqx5" WORKDIR ${QUILLON_PROJECT_FILES}
  OUT_HAS "action.variable.set [Set Variable Greeting to [ later ]]: action.script: The script \"script\" holds the word endscript on its line 2"
  LAST_LINE "Run result: BUILDFAILED")
