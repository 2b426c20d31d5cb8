#include "core/actions/custom/kind_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

struct KindCase {
  std::string text;
  int value;  // -1: refused
  std::string message;
};

class ImplTypeReading : public ::testing::TestWithParam<KindCase> {};

TEST_P(ImplTypeReading, ReadsAcceptedNamesInAnyCaseAndRefusesOthersByTheirText) {
  const KindCase& c = GetParam();
  if (c.value < 0) {
    try {
      KWUserActionStringToType(c.text);
      FAIL() << c.text;
    } catch (const EKWUserActionKindError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  } else {
    EXPECT_EQ(KWUserActionStringToType(c.text), c.value);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImplTypeReading,
                         ::testing::Values(KindCase{"Script", atScript, ""}, KindCase{"comobject", atComObject, ""},
                                           KindCase{"DotNet", atDotNet, ""},
                                           KindCase{"PowerShell", atRuntimeScript, ""},
                                           KindCase{"runtimescript", atRuntimeScript, ""},
                                           KindCase{" Script", -1, "Unknown KWUserActionType :  Script"},
                                           KindCase{"", -1, "Unknown KWUserActionType : "},
                                           KindCase{"Scripté", -1, "Unknown KWUserActionType : Scripté"}));

TEST(KindTables, EveryValueReadsBackFromItsWrittenText) {
  for (auto kind : {atScript, atComObject, atDotNet, atRuntimeScript}) {
    EXPECT_EQ(KWUserActionStringToType(KWUserActionTypeToString(kind)), kind);
  }
  EXPECT_EQ(KWUserActionTypeToString(atRuntimeScript), "PowerShell");
  for (auto base : {StandardAction, ExecuteProgramAction, IteratorAction, DecisionAction}) {
    EXPECT_EQ(KWUserActionStringToBaseType(KWUserActionBaseTypeToString(base)), base);
  }
  using PT = TKWUserActionPropertyType;
  for (auto type : {PT::ptString, PT::ptStrings, PT::ptInteger, PT::ptBoolean, PT::ptDateTime, PT::ptDouble}) {
    EXPECT_EQ(KWUserPropertyStringToType(KWUserPropertyTypeToString(type)), type);
  }
  EXPECT_EQ(KWUserEventStringToType("INOUT"), ptInOut);
  EXPECT_EQ(KWUserEventStringToType("in"), ptIn);
}

TEST(KindTables, OtherConvertersNameTheirTypeAndTheText) {
  EXPECT_THROW(
      {
        try {
          KWUserActionStringToBaseType("StandardAction");
        } catch (const EKWUserActionKindError& e) {
          EXPECT_STREQ(e.what(), "Unknown KWUserActionBaseType : StandardAction");
          throw;
        }
      },
      EKWUserActionKindError);
  EXPECT_THROW(KWUserPropertyStringToType("text"), EKWUserActionKindError);
  EXPECT_THROW(KWUserEventStringToType("out"), EKWUserActionKindError);
}

std::vector<std::string> Names(std::span<const TKWDefaultScriptParam> params) {
  std::vector<std::string> names;
  for (const auto& p : params) names.emplace_back(p.name);
  return names;
}

TEST(KindTables, ScriptParametersDependOnTheBaseType) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(DefaultScriptParams(DecisionAction, "OnExecute")), V{"Context"});
  EXPECT_EQ(Names(DefaultScriptParams(IteratorAction, "ongetcurrentvalue")),
            (V{"Context", "IteratorList", "CurrentIteration"}));
  EXPECT_EQ(Names(DefaultScriptParams(StandardAction, "OnRenameVariables")), (V{"Properties", "List"}));
  EXPECT_TRUE(DefaultScriptParams(ExecuteProgramAction, "OnExecute").empty());
  EXPECT_TRUE(DefaultScriptParams(StandardAction, "Helper").empty());
  const auto before = DefaultScriptParams(ExecuteProgramAction, "BeforeExecute");
  ASSERT_EQ(before.size(), 7u);
  EXPECT_EQ(before[1].direction, ptIn);
  for (std::size_t i = 2; i < before.size(); ++i) EXPECT_EQ(before[i].direction, ptInOut) << before[i].name;
}

}  // namespace
}  // namespace quillon
