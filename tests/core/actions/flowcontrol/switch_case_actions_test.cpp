/*
 * Checks how a Switch picks one branch among its Case and Else children. Running the Switch
 * expands its value and forgets any earlier match; each Case then compares itself with that value,
 * and the first match shuts out the later ones. Some tests follow the whole flow with Drive and
 * compare the trace it returns, others execute single actions with RunOnce, in which case the
 * Switch has to run before its children.
 */
#include "core/actions/flowcontrol/switch_case_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/flowcontrol/else_actions.h"
#include "core/actions/flowcontrol/flow_test_fixture.h"

namespace quillon {
namespace {

using flowtest::FlowTest;
using flowtest::TNote;

class SwitchCaseTest : public FlowTest {
 protected:
  std::shared_ptr<TKWSwitchAction> Switch(const std::string& value) {
    auto action = Add<TKWSwitchAction>();
    action->SwitchValue = value;
    return action;
  }
  // Adds a step named after the value below the Case, so that "in Release" in a trace shows that
  // the children of that Case ran.
  std::shared_ptr<TKWCaseAction> Case(const std::shared_ptr<TKWAction>& parent, const std::string& value,
                                      bool useRegex = false) {
    auto action = Add<TKWCaseAction>(parent);
    action->CaseValue = value;
    action->UseRegex = useRegex;
    Step("in " + value, action);
    return action;
  }
};

TEST_F(SwitchCaseTest, OnlyTheFirstMatchingCaseRunsThenTheSwitchIsLeft) {
  auto choice = Switch("Release");
  // Plain values are compared without regard to case, so RELEASE wins over the exact spelling
  // after it. The trace then goes straight to "after", without visiting the second Case or the
  // Else.
  auto upper = Case(choice, "RELEASE");
  auto exact = Case(choice, "Release");
  auto otherwise = Add<TKWElseAction>(choice);
  Step("in else", otherwise);
  Step("after");
  EXPECT_EQ(Drive(choice), (std::vector<std::string>{"Switch [Release]", "Case [RELEASE]", "in RELEASE", "after"}));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Switch value: Release"));
  EXPECT_TRUE(HasMessage(TStatusTag::Success, "Case [RELEASE] matches"));
  EXPECT_TRUE(upper->GetMatched());
  EXPECT_FALSE(exact->GetMatched());
}

TEST_F(SwitchCaseTest, LaterCasesDoNotMatchOnceOneHas) {
  auto choice = Switch("Release");
  Case(choice, "x");
  auto first = Case(choice, "Release");
  auto second = Case(choice, "Release");
  EXPECT_TRUE(RunOnce(*choice));
  // Run by hand, because the normal flow leaves the Switch at the first match and would not get to
  // the second Case.
  for (auto* c : {first.get(), second.get()}) RunOnce(*c);
  EXPECT_TRUE(first->GetMatched());
  EXPECT_FALSE(second->GetMatched());
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Case [Release] doesn't match"));
  // A Case that does not match counts as skipped, not as failed.
  EXPECT_EQ(second->GetActionStatus(), bsCompletedSkipped);
}

TEST_F(SwitchCaseTest, APatternMatchesOnlyWithUseRegex) {
  auto choice = Switch("Release");
  // The same text twice: taken literally, "^rel" differs from "Release"; taken as a pattern, it
  // matches the start, again ignoring case.
  auto plain = Case(choice, "^rel");
  auto pattern = Case(choice, "^rel", true);
  EXPECT_EQ(Drive(choice), (std::vector<std::string>{"Switch [Release]", "Case [^rel]", "Case [^rel]", "in ^rel"}));
  EXPECT_FALSE(plain->GetMatched());
  EXPECT_TRUE(pattern->GetMatched());
  EXPECT_TRUE(choice->CaseFound());
}

TEST_F(SwitchCaseTest, NoMatchRunsTheClosingElse) {
  Define("Kind", btString, "debug");
  auto choice = Switch("%Kind%");
  Case(choice, "release");
  // Allowed between the branches, and it leaves no entry in the trace.
  Add<TNote>(choice);
  auto otherwise = Add<TKWElseAction>(choice);
  Step("in else", otherwise);
  // The description keeps %Kind% as typed, while the logged message shows the expanded value
  // debug.
  EXPECT_EQ(Drive(choice), (std::vector<std::string>{"Switch [%Kind%]", "Case [release]", "Else", "in else"}));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Switch value: debug"));
}

TEST_F(SwitchCaseTest, AnElseBeforeACaseFails) {
  auto choice = Switch("a");
  auto otherwise = Add<TKWElseAction>(choice);
  Case(choice, "a");
  // The Switch itself passes. The wrong position is found when the Else runs and is not the last
  // child.
  EXPECT_TRUE(RunOnce(*choice));
  EXPECT_FALSE(RunOnce(*otherwise));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Error : Else must be the last child of Switch!"));
}

TEST_F(SwitchCaseTest, EveryChildMustBeCaseElseOrComment) {
  auto choice = Switch("a");
  Case(choice, "a");
  auto stray = Step("stray", choice);
  // Even a disabled child of another kind makes the Switch fail, so disabling a stray action is no
  // way round the rule.
  stray->SetEnabled(false);
  EXPECT_FALSE(RunOnce(*choice));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Only Case or Else Actions may be child actions of the Switch Action"));
  EXPECT_FALSE(choice->GetIsErrorFatal());
}

TEST_F(SwitchCaseTest, ABlankValueFailsUnlessAllowed) {
  auto choice = Switch("");
  EXPECT_FALSE(RunOnce(*choice));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "SwitchValue is empty"));
  choice->AllowBlankValue = true;
  EXPECT_TRUE(RunOnce(*choice));
}

TEST_F(SwitchCaseTest, ACaseNeedsASwitchAndAValidPattern) {
  auto orphan = Add<TKWCaseAction>();
  EXPECT_FALSE(RunOnce(*orphan));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Error : Parent Action not Switch Action!"));

  auto choice = Switch("a");
  // The pattern is not a valid expression. The Switch runs without complaint and the error appears
  // when the Case runs; only its prefix is compared.
  auto bad = Case(choice, "([", true);
  EXPECT_TRUE(RunOnce(*choice));
  EXPECT_FALSE(RunOnce(*bad));
  EXPECT_TRUE(HasMessageStarting(TStatusTag::Error, "Error : "));
}

TEST_F(SwitchCaseTest, CachedPatternsStillFollowTheSwitchValue) {
  auto choice = Switch("Release");
  EXPECT_TRUE(RunOnce(*choice));
  EXPECT_TRUE(choice->TestValue("^REL", true));
  choice->SwitchValue = "debug";
  // Running the Switch again takes over the new value and clears the earlier match.
  EXPECT_TRUE(RunOnce(*choice));
  EXPECT_FALSE(choice->CaseFound());
  // The pattern that matched Release must now fail against debug, so a kept pattern may not bring
  // its old result along. It is asked before "^deb" matches, so the false can't come from a case
  // already found.
  EXPECT_FALSE(choice->TestValue("^REL", true));
  EXPECT_TRUE(choice->TestValue("^deb", true));
  EXPECT_TRUE(choice->CaseFound());
  EXPECT_EQ(choice->GetFormattedDescription(), "Switch [debug]");
}

}  // namespace
}  // namespace quillon
