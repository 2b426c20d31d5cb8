# CTest cases that run the command-line runner with the .NET tool types, included by
# tests/CMakeLists.txt after the runner's own cases.

# The plug-ins beside the program register the seven tool types: the project loads and its
# action runs (and stops, as the sandbox's framework has no SDK).
quillon_cli_test(dotnet_tool_types STATUS 1
  ARGS "gac_list.tqp5" WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/dotnet
  OUT_HAS "GAC Download Cache|Error: The current SDK version (None) is less than the minimum version required (v1.0)"
  LAST_LINE "Run result: BUILDFAILED")

# A project naming every type the package carries loads with the plug-ins beside the program,
# and each action runs: each fails on the sandbox's empty machine, and its failure is ignored.
quillon_cli_test(dotnet_carried_types STATUS 0
  ARGS "every_carried_type.tqp5" WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/dotnet/carried
  OUT_HAS "Microsoft C# Compiler|Build C# Builder Project|MSBuild Project|AssemblyInfo Updater|Fix TlbImp Project Reference|SandCastle - XslTransform|NAnt Project|NDoc|Re-sign Assembly|Run AL.EXE|Type Library Import|Resource Compiler [ResGen]|NGen 2.0 Update Native Images|MSIL Assembler [ILASM]|NUnit|FxCop|XenoCode"
  ERR_LACKS "not registered"
  LAST_LINE "Run result: OK")
# Validating it reports what each action's own checks find, as for any registered type.
quillon_cli_test(dotnet_carried_types_validate STATUS 11
  ARGS "-validate|every_carried_type.tqp5" WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/dotnet/carried
  ERR_LACKS "not registered"
  LAST_LINE "Run result: VALIDATIONERROR")
