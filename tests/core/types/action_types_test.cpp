/*
 * Pins the names and ordinals of the action enumerations against literal tables, because both
 * leave the process in stored files. One test walks a table of expected member lists and compares
 * each with what EnumInfo reports. The others check chosen enumerators as plain numbers, so a
 * shift shows up in the values themselves and not only in the reflected names. The tests share no
 * state and can run in any order.
 */
#include "core/types/action_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

// Projects and logs store these ordinals; a member moved or dropped breaks every stored file.
struct EnumCase {
  const TEnumTypeInfo& info;
  const char* typeName;
  // The position in this list is the expected ordinal: the string at index 2 must name the member
  // whose value is 2.
  std::vector<std::string> members;
};

TEST(ActionTypes, EnumerationsKeepTheirStoredOrderAndNames) {
  const EnumCase cases[] = {
      {EnumInfo<TStatusTag>(), "TStatusTag", {"Information", "Success", "Warning", "Error", "Debug"}},
      {EnumInfo<TMessageGroupType>(),
       "TMessageGroupType",
       {"gtMessages", "gtConsole", "gtActionProperties", "gtTestResults", "gtExecuteCondition",
        "gtOther"}},
      {EnumInfo<TKWActionType>(),
       "TKWActionType",
       {"atStandardAction", "atCommentAction", "atTryAction", "atCatchAction", "atFinallyAction",
        "atEndAction", "atIfThenAction", "atSwitchAction", "atCaseAction", "atElseAction",
        "atAsyncAction", "atStopAction", "atExitActionListAction", "atRunActionListAction",
        "atIteratorAction", "atCheckIfAction", "atCustomAction", "atExitLoop",
        "atIncludeProjectAction"}},
      {EnumInfo<TKWActionStatus>(),
       "TKWActionStatus",
       {"bsReady", "bsBreak", "bsDoNotUseRemoved_CheckCondition", "bsRunning", "bsSkipped",
        "bsCompleted", "bsError", "bsErrorIgnored", "bsDoNotUseRemoved_SwitchingList",
        "bsCompletedSkipped"}},
      {EnumInfo<TScriptParamType>(), "TScriptParamType", {"ptConst", "ptVar"}},
      {EnumInfo<TScriptType>(), "TScriptType", {"stProcedure", "stFunction"}},
      {EnumInfo<TIncludedAttributes>(),
       "TIncludedAttributes",
       {"FilesOnly", "DirectoriesOnly", "FilesAndDirectories"}},
      {EnumInfo<TKWNextActionSourceState>(), "TKWNextActionSourceState",
       {"nsBeforeChildren", "nsAfterChildren"}},
      {EnumInfo<TKWNextAction>(),
       "TKWNextAction",
       {"naNone", "naFirstChild", "naSelf", "naDelegateToParent", "naParentNextSibling"}},
  };
  for (const EnumCase& c : cases) {
    // One loop covers all rows, so the trace is what tells a reader of a failure which enumeration
    // it belongs to.
    SCOPED_TRACE(c.typeName);
    EXPECT_EQ(c.info.Name(), c.typeName);
    // Comparing whole vectors checks the length too: a member appended to an enumeration fails
    // here until its row is extended.
    EXPECT_EQ(c.info.Members(), c.members);
  }
}

TEST(ActionTypes, RetiredStatusesKeepTheNumberingOfTheLaterOnes) {
  // bsRunning is 3 only because the retired bsDoNotUseRemoved_CheckCondition still occupies 2; in
  // the same way a retired member at 8 keeps bsCompletedSkipped at 9.
  EXPECT_EQ(static_cast<int>(bsRunning), 3);
  EXPECT_EQ(static_cast<int>(bsCompleted), 5);
  EXPECT_EQ(static_cast<int>(bsError), 6);
  EXPECT_EQ(static_cast<int>(bsErrorIgnored), 7);
  EXPECT_EQ(static_cast<int>(bsCompletedSkipped), 9);
  EXPECT_EQ(static_cast<int>(atIncludeProjectAction), 18);
}

TEST(ActionTypes, LaterStatusTagsRaiseAGroup) {
  // The tags compare by ordinal, so Debug (4) ranks above Error (3), which ranks above Warning
  // (2).
  EXPECT_GT(TStatusTag::Error, TStatusTag::Warning);
  EXPECT_GT(TStatusTag::Debug, TStatusTag::Error);
  EXPECT_EQ(static_cast<int>(TStatusTag::Error), 3);
}

TEST(ActionTypes, LineBreakToken) { EXPECT_EQ(CRLFToken, "@@-^-@@"); }

}  // namespace
}  // namespace quillon
