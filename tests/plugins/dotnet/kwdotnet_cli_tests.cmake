# CTest cases that run the command-line runner with the .NET tool types, included by
# tests/CMakeLists.txt after the runner's own cases.

# A package named on the command line registers the types: the project loads and its action
# runs (and stops, as the sandbox's framework has no SDK).
quillon_cli_test(dotnet_carried_types STATUS 1
  ARGS "-packages:$<TARGET_FILE:KWDotNetCarriedTypes>|gac_list.tqp5" WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/dotnet
  OUT_HAS "GAC Download Cache|Error: The current SDK version (None) is less than the minimum version required (v1.0)"
  LAST_LINE "Run result: BUILDFAILED")
