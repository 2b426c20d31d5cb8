# The file package's text actions run through the runner on copies of their files: writing,
# reading, replacing variables, finding and replacing over a file set with a JavaScript event
# script, sorting and picking an item. The run prints the files' bytes at its end; the
# password's value is written into the template but never printed.
quillon_cli_test(kwfile_text STATUS 0 ARGS "-var:Secret=canary42|text.tqp5"
  WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile FILES ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/text_files
  GOLDEN ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/text.golden OUT_LACKS "canary" ERR_LACKS "canary"
  LAST_LINE "Run result: OK")
# Whole words and \w follow Unicode letters: "caf" is no word inside "café" or "cafés", "élan"
# is one, and "josé" is found whole before "@".
quillon_cli_test(kwfile_unicode_words STATUS 0 ARGS "unicode_words.tqp5"
  WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile
  OUT_HAS "Set Variable Shown to [ [café cafés CAF ELAN <josé>] ]" LAST_LINE "Run result: OK")
# Text Find / Replace and the deprecated Text Replace rewrite UTF-16 in both byte orders, ANSI
# with letters past ASCII, ASCII read as ANSI and UTF-8 with a mark, each in its own encoding
# and mark, the replacement's "ö" encoded as the file holds it, and only the matches changed.
quillon_cli_test(kwfile_text_encodings STATUS 0 ARGS "text_encodings.tqp5"
  WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile FILES ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/text_encodings_files
  GOLDEN ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/text_encodings.golden LAST_LINE "Run result: OK")
