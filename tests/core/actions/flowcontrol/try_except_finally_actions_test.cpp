/*
 * Checks the Try, Catch, Finally, End and Raise Exception actions one at a time against a fake
 * context. No engine runs here: the tests set the failure flag, the error texts and the retry
 * count themselves, execute the action and ask it for the next one. A block is a row of siblings
 * under one parent, and each block action checks the row around it, both when it runs and when it
 * is validated. The later groups follow a failure from the Catch, which uses it up, to the End,
 * which keeps it until a reset.
 */
#include "core/actions/flowcontrol/try_except_finally_actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/actions/flowcontrol/block_test_support.h"
#include "core/actions/flowcontrol/comment_action.h"
#include "core/actions/recording_validation_errors.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"
#include "core/project/fake_project.h"
#include "core/serialization/serializable_object.h"
#include "core/variables/namespace.h"

namespace quillon {
namespace {

using testing::RunOnce;
using Call = TFakeActionContext::Call;

// Joins both bases in one object, so that it can be set as the root of a row and also supply the
// project's variables.
class TProjectRoot : public TSerializableObject, public testing::FakeProject {};

// A plain action that the blocks only look at.
class TOtherAction : public TKWAction {
  QUILLON_ACTION(TOtherAction, TKWAction)

 protected:
  bool Execute() override { return true; }
};
QUILLON_IMPLEMENT_CLASS(TOtherAction) {}

// One letter per sibling: T Try, C Catch, F Finally, E End, M Comment, D a disabled action,
// X an enabled action of another kind.
std::shared_ptr<TKWAction> MakeSibling(char letter) {
  switch (letter) {
    case 'T': return std::make_shared<TKWTryAction>();
    case 'C': return std::make_shared<TKWExceptAction>();
    case 'F': return std::make_shared<TKWFinallyAction>();
    case 'E': return std::make_shared<TKWEndBlockAction>();
    case 'M': return std::make_shared<TCommentAction>();
    case 'D': {
      // The same class as X, so the enabled flag is the only difference between the two letters.
      auto action = std::make_shared<TOtherAction>();
      action->SetEnabled(false);
      return action;
    }
    // Any letter not listed above gives an enabled plain action too, not just X.
    default: return std::make_shared<TOtherAction>();
  }
}

// Builds a row from a string. The position of a letter is the index in siblings and also the order
// under the parent, as long as nothing is moved afterwards. The struct holds both the parent and
// the siblings, so they live as long as the row.
struct TRow {
  std::shared_ptr<TKWAction> parent = std::make_shared<TOtherAction>();
  std::vector<std::shared_ptr<TKWAction>> siblings;

  explicit TRow(const std::string& shape) {
    for (char letter : shape) {
      siblings.push_back(MakeSibling(letter));
      // Setting the parent puts the action at the end of the parent's children, which is how the
      // row gets the order of the letters.
      siblings.back()->SetParent(parent->Self());
    }
  }
};

// ---- Block shapes.

struct TShapeCase {
  const char* shape;
  // "position: message" for each block action that finds its block malformed.
  std::vector<std::string> problems;
};

// GoogleTest finds this by its name and prints the shape when a case fails, instead of the raw
// bytes of the struct.
void PrintTo(const TShapeCase& c, std::ostream* os) { *os << c.shape; }

class BlockShape : public ::testing::TestWithParam<TShapeCase> {};

// Executes and validates each block action on its own and collects the problems of both ways in
// separate lists. Both must equal the expected list, so a rule added to one way and not to the
// other fails here.
TEST_P(BlockShape, RunAndValidationReportTheSameProblems) {
  TRow row(GetParam().shape);
  std::vector<std::string> atRunTime, validated;
  for (size_t i = 0; i < row.siblings.size(); ++i) {
    // Comments and plain actions are passed over but still counted in the index: in "TXCE" the
    // Catch reports as position 2.
    auto* block = dynamic_cast<TKWExceptionBlockAction*>(row.siblings[i].get());
    if (!block) continue;
    const std::string at = std::to_string(i) + ": ";

    // A new context for each block action, so that the check for exactly one message holds.
    auto context = std::make_shared<TFakeActionContext>();
    if (!RunOnce(*block, context)) {
      const auto messages = context->Messages();
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].rfind("Error: ", 0), 0u);
      // Cuts off "Error: ", which is 7 characters long, so that the text can be compared with the
      // one from validation.
      atRunTime.push_back(at + messages[0].substr(7));
      EXPECT_EQ(block->GetActionStatus(), bsError);
    }

    auto error = std::make_shared<testing::TRecordingValidationError>();
    if (!block->Validate(error)) {
      ASSERT_EQ(error->Lines.size(), 1u);
      const std::string caption = "Project Structure=";
      ASSERT_EQ(error->Lines[0].rfind(caption, 0), 0u);
      validated.push_back(at + error->Lines[0].substr(caption.size()));
    } else {
      EXPECT_TRUE(error->Lines.empty());
    }
  }
  EXPECT_EQ(atRunTime, GetParam().problems);
  EXPECT_EQ(validated, GetParam().problems);
}

// Comments and disabled actions do not count, so "TMCDE" is as sound as "TCE". An enabled plain
// action does no harm outside a block but breaks it inside. One fault can show up at two places:
// in "TE" the Try misses what should follow it and the End what should precede it. In "TCX" the
// Try alone complains, and the Catch finds its own neighbour in order.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BlockShape,
    ::testing::Values(
        TShapeCase{"TMCDE", {}}, TShapeCase{"TCE", {}}, TShapeCase{"TFE", {}}, TShapeCase{"TCFE", {}},
        TShapeCase{"TMFMDE", {}}, TShapeCase{"XTCFEX", {}},
        TShapeCase{"TFCE", {"0: Catch Action must be before Finally Action", "2: Previous Sibling not Try Action"}},
        TShapeCase{"TE",
                   {"0: Next Sibling Action not Catch or Finally", "1: Previous Sibling not Catch or Finally Action"}},
        TShapeCase{"TC", {"0: No Matching End Action Found"}},
        TShapeCase{"TCM", {"0: No Matching End Action Found"}},
        TShapeCase{"TCX", {"0: No Matching End Action Found"}},
        TShapeCase{"TF", {"0: No Matching End Action Found"}},
        TShapeCase{"TFX", {"0: No Matching End Action Found"}},
        TShapeCase{"TCFC", {"0: Catch Action must be before Finally Action", "3: Previous Sibling not Try Action"}},
        TShapeCase{"CE", {"0: Previous Sibling not Try Action"}},
        TShapeCase{"T", {"0: Next Sibling Action not Catch or Finally"}},
        TShapeCase{"XFE", {"1: Previous Sibling not Try or Except Action"}},
        TShapeCase{"TXCE", {"0: Next Sibling Action not Catch or Finally", "2: Previous Sibling not Try Action"}}));

// A block action without siblings (a lone action at the top of a list) is malformed too.
TEST(BlockShapeAlone, AnEndWithoutParentReportsItsMissingPartner) {
  // There is no parent and so no row to search. The check has to report the missing partner in
  // that case as well.
  auto end = std::make_shared<TKWEndBlockAction>();
  auto error = std::make_shared<testing::TRecordingValidationError>();
  EXPECT_FALSE(end->Validate(error));
  EXPECT_EQ(error->Lines, std::vector<std::string>{"Project Structure=Previous Sibling not Catch or Finally Action"});
}

// The validation walk keeps an entry only for the block actions that report a problem, and
// does not look at disabled actions.
TEST(BlockShapeValidation, TheWalkFilesOneEntryPerMalformedAction) {
  TRow row("TFCEC");
  // Leaves the sound-looking rest "TFCE" to the walk, with its two known problems. Enabled, the
  // last Catch would stand behind an End, with no Try before it.
  row.siblings[4]->SetEnabled(false);
  auto list = std::make_shared<testing::TRecordingErrorList>();
  EXPECT_FALSE(dynamic_cast<TKWAction&>(*row.parent).InternalValidate(nullptr, list, true));
  // The Finally and the End at positions 1 and 3 have no problem and therefore no entry, although
  // the walk as a whole returns false.
  ASSERT_EQ(list->Entries.size(), 2u);
  EXPECT_EQ(list->Entries[0].first, row.siblings[0]->Self());
  EXPECT_EQ(list->Entries[0].second->Lines,
            std::vector<std::string>{"Project Structure=Catch Action must be before Finally Action"});
  EXPECT_EQ(list->Entries[1].first, row.siblings[2]->Self());
  EXPECT_EQ(list->Entries[1].second->Lines,
            std::vector<std::string>{"Project Structure=Previous Sibling not Try Action"});
}

// ---- A block found sound runs again without a walk, until an edit of a list changes it.

struct TEditCase {
  const char* name;
  // Edits the row "TFEX" (Try, Finally, End, another action) after its Try ran once.
  void (*edit)(TRow& row);
  const char* problem;  // what the Try reports when it runs again
};

void PrintTo(const TEditCase& c, std::ostream* os) { *os << c.name; }

class SoundBlockAfterAnEdit : public ::testing::TestWithParam<TEditCase> {};

// The first run checks the block and the second may rely on that result. After the edit the third
// run has to notice the change, or it would pass a block that is no longer sound.
TEST_P(SoundBlockAfterAnEdit, IsCheckedAgain) {
  TRow row("TFEX");
  auto& tryAction = *row.siblings[0];
  auto context = std::make_shared<TFakeActionContext>();
  ASSERT_TRUE(RunOnce(tryAction, context));
  ASSERT_TRUE(RunOnce(tryAction, context));
  GetParam().edit(row);
  context->Clear();
  EXPECT_FALSE(RunOnce(tryAction, context));
  EXPECT_EQ(context->Messages(), std::vector<std::string>{std::string("Error: ") + GetParam().problem});
}

// Each edit turns the sound row "TFEX" into a broken one. Moving the End before the Finally gives
// "TEFX", where the Try meets the End first; adding a Catch gives "TFCEX"; moving the other action
// gives "TFXE", where it stands in front of the End. Disabling, removing or moving away the End
// leaves "TFX" to be seen. The three ways of losing the End change the row by different calls, and
// each one must lead to a new check.
INSTANTIATE_TEST_SUITE_P(
    Edits, SoundBlockAfterAnEdit,
    ::testing::Values(
        TEditCase{"EndDisabled", [](TRow& row) { row.siblings[2]->SetEnabled(false); },
                  "No Matching End Action Found"},
        TEditCase{"EndRemoved", [](TRow& row) { row.parent->RemoveChildAction(row.siblings[2]->Self()); },
                  "No Matching End Action Found"},
        TEditCase{"EndMovedToAnotherList",
                  [](TRow& row) { row.siblings[2]->SetParent(std::make_shared<TOtherAction>()->Self()); },
                  "No Matching End Action Found"},
        TEditCase{"EndMovedBeforeFinally",
                  [](TRow& row) { row.parent->MoveChildBefore(row.siblings[2]->Self(), row.siblings[1]->Self()); },
                  "Next Sibling Action not Catch or Finally"},
        TEditCase{"CatchAddedAfterFinally",
                  [](TRow& row) {
                    // Joins the row at its end first and is then moved behind the Finally.
                    auto catchAction = MakeSibling('C');
                    catchAction->SetParent(row.parent->Self());
                    row.parent->MoveChildAfter(catchAction->Self(), row.siblings[1]->Self());
                  },
                  "Catch Action must be before Finally Action"},
        TEditCase{"OtherActionMovedAfterFinally",
                  [](TRow& row) { row.parent->MoveChildAfter(row.siblings[3]->Self(), row.siblings[1]->Self()); },
                  "No Matching End Action Found"}),
    [](const ::testing::TestParamInfo<TEditCase>& info) { return std::string(info.param.name); });

// ---- Try.

class TryAction : public ::testing::Test {
 protected:
  // Must stay ahead of try_, which is initialised from it; members are initialised in the order of
  // their declaration.
  TRow row_{"TCE"};
  std::shared_ptr<TKWTryAction> try_ = std::dynamic_pointer_cast<TKWTryAction>(row_.siblings[0]);
  std::shared_ptr<TFakeActionContext> context_ = std::make_shared<TFakeActionContext>();
};

TEST_F(TryAction, AnnouncesEachRetryOfItsBlockAndKeepsTheCount) {
  // Two retries on top of the first run make three tries, so retry count 1 is announced as "try 2
  // of 3" and 2 as "try 3 of 3". With the count at zero nothing is announced.
  try_->SetMaxRetryAttempts(2);
  EXPECT_TRUE(RunOnce(*try_, context_));
  EXPECT_TRUE(context_->Messages().empty());

  std::vector<std::string> announced;
  for (uint32_t retry : {1u, 2u}) {
    context_->Clear();
    try_->SetRetryCount(retry);  // as the run engine raises it before running the block again
    EXPECT_TRUE(RunOnce(*try_, context_));
    EXPECT_EQ(try_->GetRetryCount(), retry) << "the Try's own execution must not restart the count";
    for (const auto& line : context_->Messages()) announced.push_back(line);
  }
  EXPECT_EQ(announced, (std::vector<std::string>{"Information: Retrying Try block (try 2 of 3)...",
                                                 "Information: Retrying Try block (try 3 of 3)..."}));
  EXPECT_EQ(try_->GetActionStatus(), bsCompleted);
}

TEST_F(TryAction, RuntimeResetAndBuildStatusResetClearTheCount) {
  try_->SetMaxRetryAttempts(5);
  try_->SetRetryCount(3);
  ASSERT_NE(Supports<IKWActionNeedsRuntimeReset>(try_->Self()), nullptr);
  // This reset is reached through an interface, and it is checked here for the count alone.
  Supports<IKWActionNeedsRuntimeReset>(try_->Self())->Reset();
  EXPECT_EQ(try_->GetRetryCount(), 0u);

  // Raised again because the first reset has already cleared it; otherwise the second check would
  // pass without any effect of ResetBuildStatus.
  try_->SetRetryCount(3);
  try_->SetException(true);
  try_->ResetBuildStatus();
  EXPECT_EQ(try_->GetRetryCount(), 0u);
  EXPECT_FALSE(try_->GetException());
}

// Only the retries of its block count: a failing Try is not retried on its own.
TEST_F(TryAction, AMalformedTryFailsOnceWithoutRetrying) {
  TRow row("TE");
  auto badTry = std::dynamic_pointer_cast<TKWTryAction>(row.siblings[0]);
  // Three retries would be allowed, so the single message and the count of zero show that the Try
  // did not use them for its own failure.
  badTry->SetMaxRetryAttempts(3);
  EXPECT_FALSE(RunOnce(*badTry, context_));
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Error: Next Sibling Action not Catch or Finally"});
  EXPECT_EQ(badTry->GetRetryCount(), 0u);
}

TEST_F(TryAction, ClearsItsFlagWhenItRuns) {
  // A flag left from an earlier pass must not survive the start of the block.
  try_->SetException(true);
  EXPECT_TRUE(RunOnce(*try_, context_));
  EXPECT_FALSE(try_->GetException());
}

// ---- Catch.

class CatchAction : public ::testing::Test {
 protected:
  void SetUp() override {
    project_ = std::make_shared<TProjectRoot>();
    variables_ = std::make_shared<TVariableNamespace>();
    // Both variables are made up front and start empty; the tests have the Catch write into them.
    for (const char* name : {"ERRS", "FAILED"}) {
      variables_->AddVariable(name, "", TVariableType::btString, "", "", false, false, false, "", "");
    }
    project_->SetVariables(variables_);
    // Set on the parent of the row. The Catch gets from there to the project and its variables.
    row_.parent->SetRootObject(project_);
    child_->SetParent(catch_->Self());
  }
  std::string Variable(const std::string& name) { return variables_->GetVariableValue(name).ToString(); }

  std::shared_ptr<TProjectRoot> project_;
  std::shared_ptr<TVariableNamespace> variables_;
  // Declared before catch_, which is taken from it at index 1.
  TRow row_{"TCFE"};
  std::shared_ptr<TKWExceptAction> catch_ = std::dynamic_pointer_cast<TKWExceptAction>(row_.siblings[1]);
  std::shared_ptr<TKWAction> child_ = std::make_shared<TOtherAction>();
  std::shared_ptr<TFakeActionContext> context_ = std::make_shared<TFakeActionContext>();
};

TEST_F(CatchAction, AfterAFailureFillsTheVariablesAndRunsItsChildren) {
  catch_->ErrorsVariableName = "ERRS";
  catch_->ErrorActionVariableName = "FAILED";
  // The description of the failed action comes first and the error text second; they end up in
  // FAILED and ERRS. The text alone is not enough: the flag set next is what makes the Catch act.
  catch_->SetErrors("Copy Files [a]", "boom");
  catch_->SetException(true);
  EXPECT_TRUE(RunOnce(*catch_, context_));
  EXPECT_EQ(catch_->GetActionStatus(), bsCompleted);
  EXPECT_EQ(Variable("ERRS"), "boom");
  EXPECT_EQ(Variable("FAILED"), "Copy Files [a]");
  EXPECT_TRUE(context_->Messages().empty());

  // The flow question takes the recorded failure: the children run, and the flag is cleared.
  EXPECT_EQ(catch_->GetNextAction(catch_->Self()), child_->Self());
  EXPECT_FALSE(catch_->GetException());
  // After the children the default answer stands: the flow goes on with the Finally.
  EXPECT_EQ(catch_->GetNextAction(child_->Self()), row_.siblings[2]->Self());
}

TEST_F(CatchAction, WithoutAFailureIsSkippedAndPassesOverItsChildren) {
  catch_->ErrorsVariableName = "ERRS";
  // A known content shows that a skipped Catch leaves the variable alone and does not empty it.
  variables_->SetVariableValue("ERRS", TVariant(std::string("untouched")));
  EXPECT_TRUE(RunOnce(*catch_, context_));
  EXPECT_EQ(catch_->GetActionStatus(), bsCompletedSkipped);
  EXPECT_EQ(Variable("ERRS"), "untouched");
  EXPECT_EQ(catch_->GetNextAction(catch_->Self()), row_.siblings[2]->Self());
}

// The flow question alone decides: a Catch still ready (not yet run) without a failure is
// passed over, and the question clears a recorded failure for good.
TEST_F(CatchAction, TheFlowQuestionClearsTheFlagEitherWay) {
  EXPECT_EQ(catch_->GetNextAction(catch_->Self()), row_.siblings[2]->Self());
  catch_->SetException(true);
  EXPECT_EQ(catch_->GetNextAction(catch_->Self()), child_->Self());
  EXPECT_FALSE(catch_->GetException());
  // The same question as before gets the other answer, because the one in between used up the
  // failure.
  EXPECT_EQ(catch_->GetNextAction(catch_->Self()), row_.siblings[2]->Self());
}

struct TAppendCase {
  bool append;
  const char* before;
  const char* after;
};

// Takes the fixture from CatchAction, which already is a GoogleTest Test. WithParamInterface adds
// only the parameter; TestWithParam would bring in a second Test base.
class CatchAppend : public CatchAction, public ::testing::WithParamInterface<TAppendCase> {};

TEST_P(CatchAppend, AppendsWithALineBreakOnlyToText) {
  catch_->ErrorsVariableName = "ERRS";
  catch_->AppendErrors = GetParam().append;
  // Sets the content from before the failure. Appending to "first" gives "first", a line break and
  // "second"; appending to an empty variable gives "second" without a leading break. Without
  // appending, the old text is replaced.
  variables_->SetVariableValue("ERRS", TVariant(std::string(GetParam().before)));
  catch_->SetErrors("Failing", "second");
  catch_->SetException(true);
  EXPECT_TRUE(RunOnce(*catch_, context_));
  EXPECT_EQ(Variable("ERRS"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, CatchAppend,
                         ::testing::Values(TAppendCase{true, "first", "first\r\nsecond"},
                                           TAppendCase{true, "", "second"},
                                           TAppendCase{false, "first", "second"}));

TEST_F(CatchAction, TheErrorTextIsHandedOverOnlyOnce) {
  catch_->ErrorsVariableName = "ERRS";
  catch_->SetErrors("Failing", "boom");
  catch_->SetException(true);
  EXPECT_TRUE(RunOnce(*catch_, context_));
  // The first run used up the text "boom". This run still counts as a failure and writes an empty
  // text over it, so an old error is not shown as the new one.
  catch_->SetException(true);  // a second failure whose text was not handed over
  EXPECT_TRUE(RunOnce(*catch_, context_));
  EXPECT_EQ(Variable("ERRS"), "");
}

TEST_F(CatchAction, ResetBuildStatusForgetsARecordedFailure) {
  catch_->SetException(true);
  catch_->ResetBuildStatus();
  EXPECT_FALSE(catch_->GetException());
}

// ---- Finally and End.

TEST(FinallyAction, RunsItsChildrenAndIsAMarker) {
  TRow row("TFE");
  auto finally = row.siblings[1];
  auto child = std::make_shared<TOtherAction>();
  child->SetParent(finally->Self());
  EXPECT_TRUE(RunOnce(*finally, std::make_shared<TFakeActionContext>()));
  // No failure was recorded, and the children still come next. A Catch in the same state would be
  // passed over.
  EXPECT_EQ(finally->GetNextAction(finally->Self()), child->Self());
  EXPECT_NE(Supports<IKWFinallyAction>(finally->Self()), nullptr);
}

TEST(EndAction, CarriesTheStoredFailureUntilReset) {
  TRow row("TFE");
  auto end = std::dynamic_pointer_cast<TKWEndBlockAction>(row.siblings[2]);
  EXPECT_TRUE(end->GetRunResult());
  EXPECT_FALSE(end->GetException());
  EXPECT_FALSE(end->GetStopBuild());
  // Kept for the comparison after the reset, since the stored failure replaces the description for
  // a while.
  const std::string ownDescription = end->GetErrorActionDescription();
  EXPECT_EQ(ownDescription, "End");

  end->StoreErrors("Copy Files [a]", "boom");
  end->SetException(true);
  end->SetRunResult(false);
  end->SetStopBuild(true);
  // The execution of the End succeeds although the stored run result is false; the two are
  // separate. Running it also must not clear what was stored, as the next lines check.
  EXPECT_TRUE(RunOnce(*end, std::make_shared<TFakeActionContext>()));
  EXPECT_EQ(end->GetErrors(), "boom");
  EXPECT_EQ(end->GetErrorActionDescription(), "Copy Files [a]");
  EXPECT_TRUE(end->GetException());
  EXPECT_FALSE(end->GetRunResult());
  EXPECT_TRUE(end->GetStopBuild());

  end->ResetBuildStatus();
  EXPECT_TRUE(end->GetRunResult());
  EXPECT_FALSE(end->GetException());
  EXPECT_FALSE(end->GetStopBuild());
  EXPECT_EQ(end->GetErrorActionDescription(), ownDescription);
  // The End runs once more before the errors are read, so the empty text also proves that an
  // execution does not bring the old failure back.
  EXPECT_TRUE(RunOnce(*end, std::make_shared<TFakeActionContext>()));
  EXPECT_EQ(end->GetErrors(), "");
}

// ---- Raise Exception.

TEST(RaiseExceptionAction, LogsItsMessageAsAnErrorAndFails) {
  auto raise = std::make_shared<TKWRaiseExceptionAction>();
  // The default message shows up in the description, in the log and in the errors of the action.
  EXPECT_EQ(raise->GetDescription(), "Raise Exception [Exception raised]");
  auto context = std::make_shared<TFakeActionContext>();
  EXPECT_FALSE(RunOnce(*raise, context));
  EXPECT_EQ(context->Messages(), std::vector<std::string>{"Error: Exception raised"});
  EXPECT_EQ(raise->GetErrors(), "Exception raised");
  EXPECT_EQ(raise->GetActionStatus(), bsError);
  // Unlike the four block actions, whose errors are fatal.
  EXPECT_FALSE(raise->GetIsErrorFatal());
}

TEST(RaiseExceptionAction, WithAnEmptyMessageLogsNothingAndStillFails) {
  auto raise = std::make_shared<TKWRaiseExceptionAction>();
  // An empty message only takes away the log line; the result and the status are still those of a
  // failure.
  raise->ExceptionMessage = "";
  auto context = std::make_shared<TFakeActionContext>();
  EXPECT_FALSE(RunOnce(*raise, context));
  EXPECT_TRUE(context->Messages().empty());
  EXPECT_EQ(raise->GetActionStatus(), bsError);
}

TEST(RaiseExceptionAction, AMessageThatCannotBeExpandedIsReportedAndTheActionFails) {
  auto raise = std::make_shared<TKWRaiseExceptionAction>();
  // Opens an expression that is never closed, so it can't be expanded.
  raise->ExceptionMessage = "$(";
  // The title contains the message as well. With its expansion off, the action's own attempt is
  // the one that reports, which fits the count of one message below.
  raise->SetExpandActionLogTitle(false);
  auto context = std::make_shared<TFakeActionContext>();
  EXPECT_FALSE(RunOnce(*raise, context));
  const auto messages = context->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Error: Error expanding ExceptionMessage : ", 0), 0u) << messages[0];
}

TEST(RaiseExceptionAction, AddsItsCaptionAndHelpAfterTheInheritedLines) {
  TKWRaiseExceptionAction raise;
  TStringList aliases, help;
  raise.GetPropertyAlias(aliases);
  raise.GetPropertyHelp(help);
  // Looks at the last line only, because the inherited lines come first and their number doesn't
  // matter here.
  EXPECT_EQ(aliases[aliases.Count() - 1], "ExceptionMessage=Exception Message");
  EXPECT_EQ(help[help.Count() - 1], "ExceptionMessage=A message to store in the log when the action runs");
}

// ---- What the block actions are.

TEST(BlockActions, AnswerTheirTypesAndInterfaces) {
  auto tryAction = std::make_shared<TKWTryAction>();
  auto catchAction = std::make_shared<TKWExceptAction>();
  auto finallyAction = std::make_shared<TKWFinallyAction>();
  auto endAction = std::make_shared<TKWEndBlockAction>();
  EXPECT_EQ(tryAction->GetActionType(), atTryAction);
  EXPECT_EQ(catchAction->GetActionType(), atCatchAction);
  EXPECT_EQ(finallyAction->GetActionType(), atFinallyAction);
  EXPECT_EQ(endAction->GetActionType(), atEndAction);
  EXPECT_NE(Supports<IKWTryAction>(tryAction->Self()), nullptr);
  EXPECT_NE(Supports<IKWCatchAction>(catchAction->Self()), nullptr);
  EXPECT_NE(Supports<IKWEndAction>(endAction->Self()), nullptr);
  // The casts give the list one element type, which it could not deduce from four different
  // pointer types.
  for (TKWAction* action : {static_cast<TKWAction*>(tryAction.get()), static_cast<TKWAction*>(catchAction.get()),
                            static_cast<TKWAction*>(finallyAction.get()), static_cast<TKWAction*>(endAction.get())}) {
    // The four kinds share these answers: an error in them is fatal and can't be ignored, since
    // the flow of a run depends on its block markers.
    EXPECT_TRUE(action->GetIsErrorFatal());
    EXPECT_FALSE(action->GetCanHaveScripts());
    EXPECT_FALSE(action->GetCanIgnoreFailure());
    EXPECT_EQ(action->GetHelpTopicID(), 3060);
    EXPECT_EQ(action->GetQuickHelpFilename(), "trycatchfinally.html");
  }
  EXPECT_EQ(catchAction->GetActionClass().ActionKeywords(), "Try Catch Finally End Except");
}

}  // namespace
}  // namespace quillon
