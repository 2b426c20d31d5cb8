/*
 * Runs If Then, Else and If Prev Action Failed against a fake context and checks their decisions,
 * log lines and statuses. If and AddTerm build the condition, RunOnce runs one action alone, and
 * Drive runs on from an action and returns the titles it reached. A run's success and the
 * condition's outcome are separate: a false condition still runs successfully, and TestResult
 * tells which way it went. Else and If Prev Action Failed carry no condition and depend on an
 * earlier sibling, so the order in which a test adds actions matters.
 */
#include "core/actions/flowcontrol/if_then_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/flowcontrol/else_actions.h"
#include "core/actions/flowcontrol/flow_test_fixture.h"
#include "core/actions/variables/if_variable_defined_action.h"
#include "core/base/string_list.h"

namespace quillon {
namespace {

using flowtest::FlowTest;
using flowtest::TNote;
using flowtest::TStep;
using Call = TFakeActionContext::Call;

// Any decision of the If kind pairs with an Else, whatever its class.
class TDecisionProbe : public TKWAction, public IDecisionAction {
  QUILLON_ACTION(TDecisionProbe, TKWAction)

 public:
  TKWActionType GetActionType() override { return atIfThenAction; }
  std::string GetFormattedDescription() override { return "probe"; }
  bool TestResult() override { return Result; }
  // Set directly by a test and handed out by TestResult, so the decision can change without
  // running the probe.
  bool Result = false;

 protected:
  bool Execute() override { return true; }
};

QUILLON_IMPLEMENT_CLASS(TDecisionProbe) {}

class IfThenTest : public FlowTest {
 protected:
  std::shared_ptr<TKWIfThenAction> If(const std::string& left, TKWIfOperator op, const std::string& right,
                                      const std::shared_ptr<TKWAction>& parent = nullptr) {
    auto action = Add<TKWIfThenAction>(parent);
    action->SetValue1(left);
    action->SetIfOperator(op);
    action->SetValue2(right);
    return action;
  }
  void AddTerm(TKWIfThenAction& action, const std::string& left, TKWIfOperator op, const std::string& right) {
    // Read before the lists grow. The term lists are padded to one length, so after the left side
    // is extended the count could already include the new term, and the operator would land one
    // place too far.
    const int32_t index = action.GetTermCount();
    // A storage string holds one term per line. Appending works only while the text so far ends in
    // a line break, or the new value would run on into the last term.
    action.SetLHSStorageString(action.GetLHSStorageString() + left + "\n");
    action.SetRHSStorageString(action.GetRHSStorageString() + right + "\n");
    action.SetOperators(index, op);
  }
};

TEST_F(IfThenTest, LogsTheExpressionEachTermAndTheOutcome) {
  auto action = If("1", coEqual, "01");
  EXPECT_TRUE(RunOnce(*action));
  EXPECT_TRUE(action->TestResult());
  // "1" and "01" differ as text, so the true outcome depends on the integer comparison named in
  // the fourth line.
  EXPECT_EQ(context_->Messages(), (std::vector<std::string>{
                                      "Information: Expression:",
                                      "Information:      If ( 1 = 01 ) ",
                                      "Information: Expanded Values:",
                                      "Information:      1 = 01  [integer comparison evaluates true]",
                                      "Success: Expression evaluated True - child actions will be run",
                                  }));
  auto titles = context_->Records(Call::SetActionLogTitle);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0].text, "If [1] = [01]  [ True ]");
  EXPECT_EQ(action->GetActionStatus(), bsCompleted);
}

TEST_F(IfThenTest, AFalseResultSkipsTheChildren) {
  Define("Kind", btString, "release");
  auto action = If("%Kind%", coEqual, "debug");
  action->SetResultInLogTitle(false);
  Step("inside", action);
  Step("after");
  EXPECT_EQ(Drive(action), (std::vector<std::string>{"If [%Kind%] = [debug]", "after"}));
  // A false condition ends as a completed skip, not as an error, and the run goes on to "after".
  EXPECT_EQ(action->GetActionStatus(), bsCompletedSkipped);
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "     release = debug  [string comparison evaluates false]"));
  EXPECT_TRUE(HasMessage(TStatusTag::Success, "Expression evaluated False - child actions will be skipped"));
  // With the result kept out of the log title, the title must not be set at all. The test before
  // this one sees exactly one such call when the option is left alone.
  EXPECT_EQ(context_->Count(Call::SetActionLogTitle), 0);
}

TEST_F(IfThenTest, ShortCircuitLeavesLaterTermsUnexpanded) {
  auto action = If("a", coEqual, "b");
  // With "and", the false first term settles the result, so the undefined variable in the second
  // is not expanded. The logged expression still shows that term in its raw form.
  action->SetTermJoiner(jwAnd);
  AddTerm(*action, "%UNDEFINED_VAR%", coEqual, "x");
  EXPECT_TRUE(RunOnce(*action));
  EXPECT_FALSE(action->TestResult());
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "     If ( a = b ) and ( %UNDEFINED_VAR% = x ) "));
  for (const auto& line : context_->Messages()) EXPECT_EQ(line.find("Error"), std::string::npos) << line;

  context_->Clear();
  action->SetShortCircuitEvaluation(false);
  // With short circuit off the second term is expanded too, and its undefined variable now makes
  // the run itself fail.
  EXPECT_FALSE(RunOnce(*action));
  EXPECT_TRUE(HasMessageStarting(TStatusTag::Error, "Error expanding Term 2 left hand value : "));
}

TEST_F(IfThenTest, OrSettlesOnTheFirstTrueTerm) {
  auto action = If("1", coEqual, "1");
  // No joiner is set, so this relies on "or" being the default, as the description below confirms.
  AddTerm(*action, "%UNDEFINED_VAR%", coEqual, "x");
  EXPECT_TRUE(RunOnce(*action));
  EXPECT_TRUE(action->TestResult());
  EXPECT_EQ(action->GetFormattedDescription(), "If [1] = [1]  or  [%UNDEFINED_VAR%] = [x]");
}

TEST_F(IfThenTest, LongValuesAreCutInTheLogButComparedWhole) {
  // The two texts sit on either side of the limit: 33 characters are logged whole, while 34 are
  // cut to 30 plus "...". They differ only in the last character, which the cut removes, so the
  // true result for <> shows that the full texts were compared.
  const std::string v33(33, 'a');
  const std::string v34 = std::string(33, 'a') + "b";
  auto action = If(v33, coNotEqual, v34);
  EXPECT_TRUE(RunOnce(*action));
  EXPECT_TRUE(action->TestResult());
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "     " + v33 + " <> " + std::string(30, 'a') +
                                                     "...  [string comparison evaluates true]"));
}

TEST_F(IfThenTest, PasswordsAreMaskedInTheLogOnly) {
  Define("Secret", btPassword, "hunter2");
  auto action = If("%Secret%", coEqual, "hunter2");
  EXPECT_TRUE(RunOnce(*action));
  EXPECT_TRUE(action->TestResult());
  for (const auto& line : context_->Messages()) {
    if (line.find("comparison evaluates") != std::string::npos) {
      // The right side holds the same word as a plain literal, so finding "hunter2" alone would
      // prove nothing. Followed by " =", it could only be the expanded left side.
      EXPECT_EQ(line.find("hunter2 ="), std::string::npos);
    }
  }
}

TEST_F(IfThenTest, ABadPatternFailsWithTheEngineError) {
  auto action = If("x", coRegExpMatch, "([");
  EXPECT_FALSE(RunOnce(*action));
  EXPECT_TRUE(HasMessageStarting(TStatusTag::Error, "Error : Could not evaluate expression \"([\" : "));
  // The pattern error ends as a logged error and a failed status; it does not escape from RunOnce
  // as an exception.
  EXPECT_EQ(action->GetActionStatus(), bsError);
}

TEST_F(IfThenTest, QuotedFormForTheTextOperators) {
  auto action = If("Release", coRegExpMatch, "^rel");
  EXPECT_TRUE(RunOnce(*action));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "     \"Release\" matches Regular Expression \"^rel\""));
}

TEST_F(IfThenTest, TwoDateTimeVariablesCompareAsDates) {
  Define("Early", btDateTime, "");
  Define("Late", btDateTime, "");
  variables_->SetVariableValue("Early", TVariant::FromDate(400.0));  // 1901
  variables_->SetVariableValue("Late", TVariant::FromDate(40000.0));  // 2009
  // Each side is one lone reference, written in the two accepted forms, and both must lead to the
  // datetime comparison.
  auto action = If("%Early%", coLessThan, "$(Late)");
  EXPECT_TRUE(RunOnce(*action));
  EXPECT_TRUE(action->TestResult());
  EXPECT_TRUE(HasMessageStarting(TStatusTag::Information, "     "));
  bool datetime = false;
  // Only the kind and the outcome are looked for, which leaves the printed form of the dates open.
  for (const auto& line : context_->Messages()) datetime |= line.find("[datetime comparison evaluates true]") != std::string::npos;
  EXPECT_TRUE(datetime);
}

TEST_F(IfThenTest, NoTermsFails) {
  auto action = Add<TKWIfThenAction>();
  // All three lists are emptied, because a line left in one would pad the others and count as a
  // term.
  action->SetLHSStorageString("");
  action->SetRHSStorageString("");
  action->SetOperatorsStorageString("");
  EXPECT_FALSE(RunOnce(*action));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Error : No terms specified for evaluation."));
}

TEST_F(IfThenTest, TermListsArePaddedToOneLength) {
  TKWIfThenAction action;
  // Three operator lines alone make three terms, and the value lists are filled up to match. "foo"
  // keeps its place and reads as equals.
  action.SetOperatorsStorageString("=\nfoo\n>\n");
  EXPECT_EQ(action.GetTermCount(), 3);
  EXPECT_EQ(action.GetLHSValues().Count(), 3);
  EXPECT_EQ(action.GetOperators(1), coEqual);
  EXPECT_EQ(action.GetOperators(2), coGreaterThan);
  // Writing at index 4 of a list of three grows it to five, and the gap at index 3 reads as
  // coEqual.
  action.SetOperators(4, coEndsWith);
  EXPECT_EQ(action.GetTermCount(), 5);
  EXPECT_EQ(action.GetOperators(3), coEqual);
  // Later terms move up by one, so the > from index 2 is now at index 1.
  action.DeleteTerm(1);
  EXPECT_EQ(action.GetTermCount(), 4);
  EXPECT_EQ(action.GetOperators(1), coGreaterThan);
  // An index past the end is ignored and the count stays at 4.
  action.DeleteTerm(9);
  EXPECT_EQ(action.GetTermCount(), 4);
  TStringList hidden;
  action.GetHiddenProperties(hidden);
  EXPECT_GE(hidden.IndexOf("OperatorsStorageString"), 0);
}

TEST_F(IfThenTest, AnUnknownOperatorTextReadsBackAsEquals) {
  TKWIfThenAction action;
  action.SetValue1("a");
  action.SetValue2("b");
  action.SetOperatorsStorageString("foo");
  EXPECT_EQ(action.GetFormattedDescription(), "If [a] = [b]");
  action.SetOperatorsStorageString("matches RegExp");
  EXPECT_EQ(action.GetOperator(), coRegExpMatch);
  EXPECT_FALSE(action.GetExpandActionLogTitle());
}

// ---- Else and If Prev Action Failed.

TEST_F(IfThenTest, ElsePairsWithTheIfPastCommentsAndDisabledActions) {
  auto decision = If("1", coEqual, "2");
  Add<TNote>();
  auto disabled = Step("disabled");
  disabled->SetEnabled(false);
  auto otherwise = Add<TKWElseAction>();
  Step("else-child", otherwise);
  // The note and the disabled step leave no entry in the list and do not break the pairing with
  // the If before them.
  EXPECT_EQ(Drive(decision), (std::vector<std::string>{"If [1] = [2]", "Else", "else-child"}));
  EXPECT_TRUE(otherwise->GetRunChildren());
}

TEST_F(IfThenTest, ElseAfterATrueIfIsSkippedUntilARunSkipsTheIf) {
  auto decision = If("1", coEqual, "1");
  Step("then-child", decision);
  auto otherwise = Add<TKWElseAction>();
  Step("else-child", otherwise);
  EXPECT_EQ(Drive(decision), (std::vector<std::string>{"If [1] = [1]", "then-child", "Else"}));
  EXPECT_EQ(otherwise->GetActionStatus(), bsCompletedSkipped);

  // A second run whose condition skips the If must not read the first run's decision.
  root_->ResetBuildStatus();
  // The condition turns down the If alone, which Drive marks with a trailing "-". Its earlier
  // result was true, so the Else would be skipped again if that old decision still counted.
  condition_ = [&](TKWAction& action) { return &action != decision.get(); };
  EXPECT_EQ(Drive(decision), (std::vector<std::string>{"If [1] = [1]-", "Else", "else-child"}));
}

TEST_F(IfThenTest, ElsePairsWithAnyDecision) {
  auto probe = Add<TDecisionProbe>();
  auto otherwise = Add<TKWElseAction>();
  // Only the Else is run. It must ask the probe for its decision on each run, so changing Result
  // between two runs turns the answer round.
  EXPECT_TRUE(RunOnce(*otherwise));
  EXPECT_TRUE(otherwise->GetRunChildren());
  probe->Result = true;
  EXPECT_TRUE(RunOnce(*otherwise));
  EXPECT_FALSE(otherwise->GetRunChildren());
}

TEST_F(IfThenTest, ElsePairsWithIfVariableDefined) {
  auto test = Add<TKWIfVariableDefined>();
  // No variable of this name is defined, so the decision is false and the Else runs its child.
  test->KWVariable = "Nope";
  auto otherwise = Add<TKWElseAction>();
  Step("else-child", otherwise);
  EXPECT_EQ(Drive(test), (std::vector<std::string>{test->GetDescription(), "Else", "else-child"}));
}

TEST_F(IfThenTest, ElseWithoutADecisionFails) {
  Step("first");
  auto otherwise = Add<TKWElseAction>();
  EXPECT_FALSE(RunOnce(*otherwise));
  EXPECT_TRUE(HasMessage(TStatusTag::Error,
                         "Error : Previous Sibling Action must be an \"If Then\" Action, or the Parent Action must "
                         "be a Switch Action!"));
}

TEST_F(IfThenTest, IfPrevFailedLooksPastCommentsAtTheFailure) {
  auto failing = Step("failing");
  failing->Fail = true;
  // Lets the run go on after the failure. Drive then lists the step with a "!" and still reaches
  // the check.
  failing->SetIgnoreFailure(true);
  Add<TNote>();
  auto check = Add<TKWIfPrevFailedAction>();
  Step("recover", check);
  Step("after");
  EXPECT_EQ(Drive(failing), (std::vector<std::string>{"failing!", "If Prev Action Failed", "recover", "after"}));
  EXPECT_TRUE(HasMessage(TStatusTag::Success, "Previous action failed, child actions will be run"));
  EXPECT_TRUE(check->TestResult());
}

TEST_F(IfThenTest, IfPrevFailedSkipsItsChildrenAfterASuccess) {
  auto fine = Step("fine");
  auto check = Add<TKWIfPrevFailedAction>();
  Step("recover", check);
  Step("after");
  EXPECT_EQ(Drive(fine), (std::vector<std::string>{"fine", "If Prev Action Failed", "after"}));
  EXPECT_TRUE(HasMessage(TStatusTag::Success, "Previous action succeeded, child actions will not be run"));
  EXPECT_EQ(check->GetActionStatus(), bsCompletedSkipped);

  // The action is the first child of a new step, so it has no previous sibling to judge. That is
  // an error, not a false result.
  auto lonely = Add<TKWIfPrevFailedAction>(Step("holder"));
  EXPECT_FALSE(RunOnce(*lonely));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Error : Action has no Previous Sibling!"));
}

}  // namespace
}  // namespace quillon
