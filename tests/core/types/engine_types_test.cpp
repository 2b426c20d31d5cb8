// The shared enumerations are stored and exchanged by ordinal and member name: their order and
// spelling are pinned here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/types/log_export_types.h"
#include "core/types/project_types.h"
#include "core/types/stepping_types.h"

namespace quillon {
namespace {

// One row per enumeration. gtest copies the rows into its own storage before a test runs, so the
// type info is held by pointer and has to stay alive until then.
struct EngineEnumCase {
  const TEnumTypeInfo* info;
  std::string name;
  // Listed in ordinal order: "Pause" at index 3 of TSteppingCommand means that its stored value is
  // 3.
  std::vector<std::string> members;
};

// The fixture adds nothing of its own; it only gives the test body access to its row through
// GetParam.
class EngineTypes : public testing::TestWithParam<EngineEnumCase> {};

// Runs once per row. The strings are compared letter for letter and the vectors by length as well,
// so a renamed, moved, added or dropped member fails the instance of its enumeration.
TEST_P(EngineTypes, KeepNameAndMemberOrder) {
  const EngineEnumCase& c = GetParam();
  EXPECT_EQ(c.info->Name(), c.name);
  EXPECT_EQ(c.info->Members(), c.members);
}

// The lambda at the end names each instance after its enumeration, giving
// All/EngineTypes.KeepNameAndMemberOrder/TSteppingMode, for example. gtest requires these names to
// be unique and made of letters, digits and underscores, so a new row needs a name that no other
// row has.
INSTANTIATE_TEST_SUITE_P(
    All, EngineTypes,
    testing::Values(
        EngineEnumCase{&EnumInfo<TProjectFileVersion>(), "TProjectFileVersion",
                 {"pfInvalid", "tq1", "tq2", "tq3", "tq4", "tq5"}},
        EngineEnumCase{&EnumInfo<TSteppingMode>(), "TSteppingMode", {"None", "SteppingInto", "SteppingOver"}},
        EngineEnumCase{&EnumInfo<TSteppingCommand>(),
                 "TSteppingCommand",
                 {"Run", "StepOver", "StepInto", "Pause", "Stop", "TerminateAction", "SkipPauseInterval"}},
        EngineEnumCase{&EnumInfo<TTargetState>(),
                 "TTargetState",
                 {"asInteruptStopping", "asInteruptStopped", "asStopped", "asStopping", "asPausing",
                  "asPaused", "asStepping", "asRunning"}},
        EngineEnumCase{&EnumInfo<TExportFormat>(), "TExportFormat", {"efXML", "efHTML", "efText"}},
        EngineEnumCase{&EnumInfo<TLogExportHTMLStyle>(), "TLogExportHTMLStyle", {"Flat", "Tree", "Custom"}},
        EngineEnumCase{&EnumInfo<TLogExportHtmlTheme>(), "TLogExportHtmlTheme", {"Dark", "Light", "Unset"}},
        EngineEnumCase{&EnumInfo<TKWLogExportOption>(),
                 "TKWLogExportOption",
                 {"eoErrorActionsOnly", "eoIncludeHiddedActions", "eoIncludeActionOutput",
                  "eoIncludeActionType", "eoIncludeActionStartTime", "eoIncludeActionEndTime",
                  "eoIncludeActionRunTime", "eoIncludeXMLRoot", "eoIncludeSummary", "eoIncludeHeading",
                  "eoExportFromRoot", "eoExportFromTarget", "eoIncludeLineNumbers", "eoIncludeSearch"}},
        EngineEnumCase{&EnumInfo<TTargetParamType>(),
                 "TTargetParamType",
                 {"paString", "paInteger", "paFloat", "paBoolean", "paDateTime"}},
        EngineEnumCase{&EnumInfo<TKWExceptionBlockType>(), "TKWExceptionBlockType",
                 {"ebNone", "ebTry", "ebCatch", "ebFinally"}},
        EngineEnumCase{&EnumInfo<TProjectLogMode>(), "TProjectLogMode", {"DontLoad", "Load", "UseTemp", "UseConfig"}}),
    [](const testing::TestParamInfo<EngineEnumCase>& info) { return info.param.name; });

TEST(EngineTypesVersion, CurrentProjectFileVersionIsTheNewest) {
  EXPECT_EQ(cCurrentProjectFileVersion, tq5);
  // Count() - 1 is the last ordinal: pfInvalid is 0 and tq5 is 5, which makes six members. A
  // version appended to the enumeration fails here until cCurrentProjectFileVersion moves along
  // with it.
  EXPECT_EQ(int(cCurrentProjectFileVersion), EnumInfo<TProjectFileVersion>().Count() - 1);
}

}  // namespace
}  // namespace quillon
