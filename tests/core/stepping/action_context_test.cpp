/*
 * Tests how TActionContext turns the events of a running action list into messages, recorded by
 * the fake application instance's channel. The fixture builds a context with a target, each test
 * calls the Send methods in the order a run would, and the records are then read back by type.
 * Many tests change an ID, a parent, a title or the list between two sends, because each message
 * must quote the values as they stand when it is posted. The last test covers TTargetsRunning,
 * which counts the nested runs of a list.
 */
#include "core/stepping/action_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/test_actions.h"
#include "core/base/id_text.h"
#include "core/messaging/message_records.h"
#include "core/project/target.h"
#include "core/stepping/fake_application_instance.h"
#include "core/stepping/run_step_owner.h"
#include "core/stepping/target_runner_state.h"
#include "core/stepping/targets_running.h"
#include "core/variables/variable_fixture.h"

namespace quillon {
namespace {

// A minimal owner: a test sets the next action directly, and run results are dropped.
// GetExceptionOccurred returns true so that a test can tell the context passes on the owner's
// answer and not a default of false.
class NoOwner : public TRunStepOwner {
 public:
  std::shared_ptr<IKWAction> GetNextAction() override { return next; }
  void ClearNextAction() override { next.reset(); }
  void SetRunResult(bool) override {}
  bool GetExceptionOccurred() override { return true; }
  std::shared_ptr<IKWAction> next;
};

class ActionContextTest : public ::testing::Test {
 protected:
  // The context starts without a list, and SendEndActionMessage asserts that there is one, so the
  // target is set for each test here.
  ActionContextTest() {
    target_->SetListName("Build");
    context_->SetTarget(target_);
  }
  std::shared_ptr<testing::RecordingActionChannel> Channel() { return instance_->Channel; }

  std::shared_ptr<testing::FakeApplicationInstance> instance_ = std::make_shared<testing::FakeApplicationInstance>();
  std::shared_ptr<TTargetRunnerState> state_ = std::make_shared<TTargetRunnerState>();
  NoOwner owner_;
  // Members are built in the order of declaration, so the context must stay below the instance,
  // state and owner it is given.
  std::shared_ptr<TActionContext> context_ = std::make_shared<TActionContext>(instance_, state_, owner_, nullptr);
  std::shared_ptr<TTarget> target_ = std::make_shared<TTarget>();
  std::shared_ptr<testing::TTestAction> action_ = testing::NewAction("ctx");
};

TEST_F(ActionContextTest, ProgressIsClampedToAPercentage) {
  // Values outside 0 to 100 are moved to the nearer end: -5 is reported as 0 and 150 as 100, while
  // 42 passes unchanged.
  for (auto [given, reported] : {std::pair{-5, 0}, std::pair{150, 100}, std::pair{42, 42}}) {
    context_->SendProgress(action_, "working", given);
    auto records = Channel()->Records<TCoreActionProgressMessage>();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().Progress, reported);
    EXPECT_EQ(records.back().MessageText, "working");
    EXPECT_EQ(records.back().TargetID, target_->GetTargetID());
  }
  // A null action posts nothing, so the count stays at the three messages of the loop.
  context_->SendProgress(nullptr, "none", 5);
  EXPECT_EQ(Channel()->Records<TCoreActionProgressMessage>().size(), 3u);
}

TEST_F(ActionContextTest, SuppressedStatusMessagesStillReportProgressAndMetrics) {
  action_->SetSuppressStatusMessages(true);
  context_->SendMessage(action_, "hidden", TStatusTag::Warning);
  context_->SendProgress(action_, "p", 10);
  context_->SendMetricInt(action_, "cat", "count", 3, true);
  context_->SendMetricString(action_, "cat", "name", "x", false);
  // Four sends leave three IDs: the status message is held back, then come one progress message
  // and two metrics.
  EXPECT_EQ(Channel()->Ids(), (std::vector<uint32_t>{5156, 5180, 5180}));
  auto metrics = Channel()->Records<TCoreMetricsDataMessage>();
  EXPECT_EQ(metrics[0].MetricType, mtInt);
  EXPECT_EQ(metrics[0].IntValue, 3);
  EXPECT_TRUE(metrics[0].Singleton);
  EXPECT_EQ(metrics[1].MetricType, mtString);
  EXPECT_EQ(metrics[1].StringValue, "x");
  // The string metric leaves the integer field at 0, so a reader has to go by MetricType.
  EXPECT_EQ(metrics[1].IntValue, 0);

  action_->SetSuppressStatusMessages(false);
  context_->SendMessage(action_, "shown", TStatusTag::Warning);
  auto status = Channel()->Records<TCoreActionStatusMessage>();
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(status[0].MessageText, "shown");
  EXPECT_EQ(status[0].ActionClassName, "TTestAction");
  EXPECT_EQ(status[0].TargetCurrentID, target_->GetObjectID());
}

TEST_F(ActionContextTest, AnAsynchronousRunnerKeepsTheListsRunInstance) {
  const int32_t before = target_->GetRunInstance();
  context_->SendActionListStartMessage();
  EXPECT_EQ(target_->GetRunInstance(), before + 1);
  // From here a start no longer raises the list's run instance, which stays at before + 1. The
  // start message is still posted, with IsAsync set.
  context_->SetIsAsync(true);
  context_->SendActionListStartMessage();
  EXPECT_EQ(target_->GetRunInstance(), before + 1);
  auto starts = Channel()->Records<TCoreActionListStartMessage>();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].ActionListName, "Build");
  EXPECT_TRUE(starts[1].IsAsync);
}

TEST_F(ActionContextTest, ClosingAGroupWithNoneOpenSendsAnEmptyName) {
  context_->SendStartMessageGroup(action_, "Outer", gtMessages, TStatusTag::Information);
  context_->SendEndMessageGroup(action_, TStatusTag::Success);
  // One group was opened and this is the second close. It still posts a message, with an empty
  // name, and does not fail.
  context_->SendEndMessageGroup(action_, TStatusTag::Information);
  auto ends = Channel()->Records<TCoreActionEndMessageGroupMessage>();
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0].GroupName, "Outer");
  EXPECT_EQ(ends[0].Status, TStatusTag::Success);
  EXPECT_EQ(ends[1].GroupName, "");
}

TEST_F(ActionContextTest, APseudoListSendsNoStartOrEnd) {
  // Start and end are both dropped for a pseudo list, so the channel must stay empty.
  auto pseudo = TTarget::CreatePseudoTarget("{PSEUDO}", nullptr);
  context_->SetTarget(pseudo);
  context_->SendActionListStartMessage();
  context_->SendActionListEndMessage(true);
  EXPECT_TRUE(Channel()->Messages().empty());
}

// The combined text is a GUID in braces, 38 characters long, with the run count written straight
// after it. Text ending in "}7" gives the GUID and 7. A missing count, or one that is not a number
// such as "x1", gives 0, and empty text gives an empty ID and 0.
TEST_F(ActionContextTest, TheParentInstanceIDSplitsIntoIDAndRunCount) {
  const std::string guid = "{0F8D4C8E-1B2A-4C3D-9E8F-112233445566}";
  EXPECT_EQ(SplitParentInstanceID(guid + "7"), (std::pair<std::string, int32_t>{guid, 7}));
  EXPECT_EQ(SplitParentInstanceID(guid), (std::pair<std::string, int32_t>{guid, 0}));
  EXPECT_EQ(SplitParentInstanceID(guid + "x1"), (std::pair<std::string, int32_t>{guid, 0}));
  EXPECT_EQ(SplitParentInstanceID(""), (std::pair<std::string, int32_t>{"", 0}));

  // The list carries the joined form, and both kinds of message must post it split into ID and run
  // count.
  target_->SetParentInstanceID(guid + "7");
  context_->SendActionListStartMessage();
  context_->SendTargetMessage("note", TStatusTag::Warning);
  auto start = Channel()->Records<TCoreActionListStartMessage>().at(0);
  EXPECT_EQ(start.ParentActionID, guid);
  EXPECT_EQ(start.ParentActionInstance, 7);
  auto status = Channel()->Records<TCoreTargetStatusMessage>().at(0);
  EXPECT_EQ(status.ParentTargetID, guid);
  EXPECT_EQ(status.ParentTargetInstance, 7);
  EXPECT_EQ(status.TargetName, "Build");
}

TEST_F(ActionContextTest, RunMessagesOfOneStep) {
  action_->StartAction(context_);
  context_->SendStartActionMessage(action_);
  context_->SendBreakPointMessage(action_);
  // Posting the break message also sets the action's status, so the call is more than a
  // notification.
  EXPECT_EQ(action_->GetActionStatus(), bsBreak);
  context_->SendEndBreakPointMessage(action_);
  // Takes the action out of its break states by hand, as the run would on finishing the step.
  action_->SetActionStatus(bsCompleted);
  context_->SendEndActionMessage(action_, true);
  context_->SendActionChildrenDoneMessage(action_);
  // A null action is ignored here, which is why six sends leave only five IDs below.
  context_->SendBreakPointMessage(nullptr);
  action_->EndAction(true);
  EXPECT_EQ(Channel()->Ids(), (std::vector<uint32_t>{5150, 5153, 5154, 5151, 5162}));
  auto start = Channel()->Records<TCoreActionStartMessage>().at(0);
  EXPECT_EQ(start.ActionID, action_->GetObjectID());
  EXPECT_EQ(start.ActionInstance, action_->GetRunCount());
  EXPECT_EQ(start.ActionClassName, "TTestAction");
  auto end = Channel()->Records<TCoreActionEndMessage>().at(0);
  EXPECT_TRUE(end.ActionResult);
  EXPECT_EQ(end.MessageSubType, msNone);
  EXPECT_TRUE(Channel()->Records<TCoreActionChildrenDoneMessage>().at(0).ActionResult);

  // A separate context is needed because the fixture's one already has a list. Unlike the break
  // message, an end message asserts both a list and an action.
  TActionContext noList(instance_, state_, owner_, nullptr);
  EXPECT_THROW(noList.SendEndActionMessage(action_, true), EAssertionFailed);
  EXPECT_THROW(context_->SendEndActionMessage(nullptr, true), EAssertionFailed);
}

// The IDs a step's messages quote are made once, but a message never quotes one that has
// changed since: an ID given a new text (a script may set it) shows in the next message.
TEST_F(ActionContextTest, RunMessagesQuoteTheIDsAsTheyAreWhenPosted) {
  action_->StartAction(context_);
  context_->SendStartActionMessage(action_);
  // Both IDs are taken before the renames, since the start message was posted with them and its
  // record must not change afterwards.
  const std::string firstID = action_->GetObjectID();
  const std::string firstListID = target_->GetObjectID();
  // Renames the action, its original ID, the list and the list's TargetID between start and end,
  // so that an ID text kept from the start message would show up in the later ones.
  action_->SetObjectID("renamed action");
  action_->SetOriginalActionID("{0F8D4C8E-1B2A-4C3D-9E8F-112233445566}");
  target_->SetObjectID("{0f8d4c8e-1b2a-4c3d-9e8f-112233445566}");
  target_->SetTargetID("renamed list");
  context_->SendEndActionMessage(action_, true);
  context_->SendMessage(action_, "after", TStatusTag::Information);
  context_->SendActionChildrenDoneMessage(action_);
  action_->EndAction(true);

  const auto start = Channel()->Records<TCoreActionStartMessage>().at(0);
  EXPECT_EQ(start.ActionID, firstID);
  // No original ID had been set when the start was posted, so the message quotes the action's own
  // ID there.
  EXPECT_EQ(start.OriginalActionID, firstID);
  EXPECT_EQ(start.TargetCurrentID, firstListID);
  const auto end = Channel()->Records<TCoreActionEndMessage>().at(0);
  const auto status = Channel()->Records<TCoreActionStatusMessage>().at(0);
  const auto done = Channel()->Records<TCoreActionChildrenDoneMessage>().at(0);
  EXPECT_EQ(end.ActionID, "renamed action");
  EXPECT_EQ(status.ActionID, "renamed action");
  EXPECT_EQ(done.ActionID, "renamed action");
  EXPECT_EQ(end.OriginalActionID, "{0F8D4C8E-1B2A-4C3D-9E8F-112233445566}");
  EXPECT_EQ(done.OriginalActionID, "{0F8D4C8E-1B2A-4C3D-9E8F-112233445566}");
  // The GUID was set in lower case and must come out letter for letter, not rewritten in upper
  // case.
  for (const TShortText& listID : {end.TargetCurrentID, status.TargetCurrentID, done.TargetCurrentID}) {
    EXPECT_EQ(listID, "{0f8d4c8e-1b2a-4c3d-9e8f-112233445566}");
  }
  for (const TShortText& targetID : {end.TargetID, status.TargetID, done.TargetID}) {
    EXPECT_EQ(targetID, "renamed list");
  }
}

// Each of a step's messages quotes the parent as it stands when posted: none for an action at
// the top of its list, whose parent is the list's root. An enclosing action's children-done
// message, posted after its children's steps, quotes its own end message's title.
TEST_F(ActionContextTest, RunMessagesQuoteTheParentAsItStandsWhenPosted) {
  // Builds root, outer and inner as a chain. Outer sits at the top of the list, so its parent ID
  // is quoted as empty, while inner quotes outer.
  auto root = testing::NewAction("root");
  auto outer = testing::NewAction("outer");
  auto inner = testing::NewAction("inner");
  outer->SetParent(root);
  inner->SetParent(outer);
  outer->StartAction(context_);
  context_->SendStartActionMessage(outer);
  inner->StartAction(context_);
  context_->SendStartActionMessage(inner);
  // Kept because outer is renamed further down: inner's start and end messages are posted before
  // that and must show this ID.
  const std::string outerID = outer->GetObjectID();
  context_->SendEndActionMessage(inner, true);
  // Falls between inner's end and its children-done message, so two messages of the same step must
  // quote different parent IDs.
  outer->SetObjectID("renamed outer");
  context_->SendActionChildrenDoneMessage(inner);
  inner->EndAction(true);
  // Changes the title's text after outer's start, so the end message must build the title again,
  // and the children-done message must repeat that new title.
  outer->FText = "outer changed";
  context_->SendEndActionMessage(outer, true);
  context_->SendActionChildrenDoneMessage(outer);
  outer->EndAction(true);

  const auto starts = Channel()->Records<TCoreActionStartMessage>();
  const auto ends = Channel()->Records<TCoreActionEndMessage>();
  const auto dones = Channel()->Records<TCoreActionChildrenDoneMessage>();
  ASSERT_EQ(starts.size(), 2u);
  ASSERT_EQ(ends.size(), 2u);
  ASSERT_EQ(dones.size(), 2u);
  struct Quoted {
    const char* message;
    TShortText parentID;
    int32_t parentInstance;
    std::string expectedID;
    int32_t expectedInstance;
  };
  // Each row pairs the quoted parent with the expected one. In the rows for outer the ID is empty,
  // but the instance is still the run count of the root.
  const std::vector<Quoted> quoted = {
      {"outer start", starts[0].ParentActionID, starts[0].ParentActionInstance, "", root->GetRunCount()},
      {"inner start", starts[1].ParentActionID, starts[1].ParentActionInstance, outerID, outer->GetRunCount()},
      {"inner end", ends[0].ParentActionID, ends[0].ParentActionInstance, outerID, outer->GetRunCount()},
      {"inner done", dones[0].ParentActionID, dones[0].ParentActionInstance, "renamed outer", outer->GetRunCount()},
      {"outer end", ends[1].ParentActionID, ends[1].ParentActionInstance, "", root->GetRunCount()},
      {"outer done", dones[1].ParentActionID, dones[1].ParentActionInstance, "", root->GetRunCount()},
  };
  for (const Quoted& q : quoted) {
    SCOPED_TRACE(q.message);
    EXPECT_EQ(q.parentID, q.expectedID);
    EXPECT_EQ(q.parentInstance, q.expectedInstance);
  }
  // Guards the table above: with a run count of 0, the instance checks for inner would also pass
  // on a field that was never filled.
  EXPECT_GT(outer->GetRunCount(), 0);
  EXPECT_EQ(ends[1].ActionLogTitle, "Test outer changed");
  EXPECT_EQ(dones[1].MessageText, "Test outer changed");
  // Inner's title did not change, so its children-done text simply equals the title of its own end
  // message.
  EXPECT_EQ(dones[0].MessageText, ends[0].ActionLogTitle);
}

// A message an action sends from a thread of its own quotes what the runner's thread quotes;
// and a list put in place of another is quoted as itself, though its TargetID was set as often.
TEST_F(ActionContextTest, MessagesFromAnotherThreadOrAnotherListQuoteTheirOwnIDs) {
  action_->StartAction(context_);
  context_->SendStartActionMessage(action_);
  // Joined at once, so this message is recorded before the next send, and the two sends never
  // overlap.
  std::thread([&] { context_->SendMessage(action_, "from a reader", TStatusTag::Information); }).join();
  context_->SendMessage(action_, "from the run", TStatusTag::Information);
  const auto statuses = Channel()->Records<TCoreActionStatusMessage>();
  ASSERT_EQ(statuses.size(), 2u);
  for (const auto& status : statuses) {
    EXPECT_EQ(status.ActionID, action_->GetObjectID());
    EXPECT_EQ(status.TargetCurrentID, target_->GetObjectID());
    EXPECT_EQ(status.TargetID, target_->GetTargetID());
  }

  auto other = std::make_shared<TTarget>();
  // A precondition of the test: both lists have the same change count, so comparing counts alone
  // could not tell that the list was replaced. The context has to notice the different list
  // itself.
  ASSERT_EQ(other->GetTargetIDChanges(), target_->GetTargetIDChanges());
  context_->SetTarget(other);
  // The step started under the first list but ends under the other, and the end message must quote
  // the list that is set now.
  context_->SendEndActionMessage(action_, true);
  action_->EndAction(true);
  const auto end = Channel()->Records<TCoreActionEndMessage>().at(0);
  EXPECT_EQ(end.TargetID, other->GetTargetID());
  EXPECT_NE(end.TargetID, target_->GetTargetID());
}

// One call does three things: it marks the current pause as one that can be skipped, fires the
// state-changed callback once, and posts the action's interval, here 250, as Milliseconds.
TEST_F(ActionContextTest, PausingMarksThePauseSkippableAndReports) {
  action_->SetPauseInterval(250);
  int updates = 0;
  state_->SetOnStateChanged([&](ISteppingTargetState&) { ++updates; });
  context_->SendActionPausingMessage(action_);
  EXPECT_TRUE(state_->GetCurrentActionCanSkipPause());
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(Channel()->Records<TCoreActionPausingMessage>().at(0).Milliseconds, 250u);
}

TEST_F(ActionContextTest, ExportLogNamesTheRunningActionAndTheOwnerAnswersTheRest) {
  // SendExportLogMessage takes no action. The calling action's ID comes from the owner's next
  // action, so it has to be set first.
  owner_.next = action_;
  context_->SendExportLogMessage();
  EXPECT_EQ(Channel()->Records<TCoreBuildExportLogMessage>().at(0).CallingActionID, action_->GetObjectID());
  EXPECT_TRUE(context_->GetExceptionOccurred());
  EXPECT_EQ(context_->GetCurrentActionListID(), target_->GetObjectID());
  // Filled with other text beforehand to show that the copy replaces what the buffer holds.
  TIdText listID(std::string_view("stale"));
  context_->CopyCurrentActionListID(listID);
  EXPECT_EQ(listID.Text(), target_->GetObjectID());
  EXPECT_EQ(context_->GetCurrentActionList(), target_);
  // Set on the runner state and read through the context, which shows that the two are linked.
  state_->SetBuildStopped(true);
  EXPECT_TRUE(context_->GetBuildStopped());
  context_->SetCallDepth(3);
  EXPECT_EQ(context_->GetCallDepth(), 3);
  bool ran = false;
  // With no sync method set, the function is dropped: it is neither run at once nor kept for
  // later, so callers cannot count on its effect.
  context_->Synchronize([&] { ran = true; });
  EXPECT_FALSE(ran) << "no synchronise method set";
  // This sync method runs the function directly on the calling thread, so the result can be
  // checked on the next line.
  context_->SetSyncMethod([](const std::function<void()>& method) { method(); });
  context_->Synchronize([&] { ran = true; });
  EXPECT_TRUE(ran);
}

// An action whose description reads its variables.
class TTitledAction : public testing::TTestAction {
 public:
  // Supplies the variables that names such as %Dir% in the title are read from. The test fills
  // them in before the action starts.
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() override { return variables; }
  std::shared_ptr<TVariableNamespace> variables;
};

// One change made in the middle of a step, with the title expected afterwards. An empty function
// stands for a step that changes nothing.
struct EndTitleCase {
  const char* name;
  std::function<void(TTitledAction&)> during;  // what the step does between start and end
  std::string endTitle;
};

// The end message quotes the title as it reads then: the start's expansion while every variable
// it read reads the same, another once the step changed one of them or the title itself.
TEST_F(ActionContextTest, TheEndMessageQuotesTheTitleAsItReadsWhenSent) {
  // The text is "[%Dir%] %Dir%" and Dir starts as a, so a start reads "Test [a] a". Setting Dir to
  // b during the step makes the end read "Test [b] b", while changing Other, which the title does
  // not use, leaves it alone. A title set through SetActionLogTitle replaces the whole text,
  // including the leading "Test", and with expansion off the names in percent signs stay as
  // written.
  const std::vector<EndTitleCase> cases = {
      {"nothing", nullptr, "Test [a] a"},
      {"another variable", [](TTitledAction& a) { a.variables->SetVariableValue("Other", TVariant("z")); },
       "Test [a] a"},
      {"a variable read", [](TTitledAction& a) { a.variables->SetVariableValue("Dir", TVariant("b")); }, "Test [b] b"},
      {"the same value again", [](TTitledAction& a) { a.variables->SetVariableValue("Dir", TVariant("a")); },
       "Test [a] a"},
      {"the title", [](TTitledAction& a) { a.FText = "<%Dir%>"; }, "Test <a>"},
      {"the title's own text", [](TTitledAction& a) { a.SetActionLogTitle("own %Dir%"); }, "own a"},
      {"no expansion", [](TTitledAction& a) { a.SetExpandActionLogTitle(false); }, "Test [%Dir%] %Dir%"},
  };
  for (const EndTitleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new action and new variables for each case keep one case's change out of the next.
    // Clearing the channel makes index 0 the first run of this case.
    auto action = std::make_shared<TTitledAction>();
    action->FText = "[%Dir%] %Dir%";
    action->variables = testing_support::MakeNamespace("Project", TVariableScope::vtProject);
    testing_support::AddVar(*action->variables, "Dir", TVariant("a"));
    testing_support::AddVar(*action->variables, "Other", TVariant("y"));
    Channel()->Clear();
    // The changes are the kind that can be repeated with the same outcome, so running the step
    // twice gives the same end title both times.
    for (int run = 0; run < 2; ++run) {
      action->StartAction(context_);
      context_->SendStartActionMessage(action);
      // Calling an empty std::function would throw, hence the check for the case that changes
      // nothing.
      if (c.during) c.during(*action);
      context_->SendEndActionMessage(action, true);
      context_->SendActionChildrenDoneMessage(action);
      action->EndAction(true);
    }
    // The second run starts from what the first left.
    const auto starts = Channel()->Records<TCoreActionStartMessage>();
    const auto ends = Channel()->Records<TCoreActionEndMessage>();
    const auto dones = Channel()->Records<TCoreActionChildrenDoneMessage>();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(starts.at(0).ActionLogTitle, "Test [a] a");
    EXPECT_EQ(ends.at(0).ActionLogTitle, c.endTitle);
    EXPECT_EQ(dones.at(0).MessageText, c.endTitle);
    EXPECT_EQ(ends.at(1).ActionLogTitle, c.endTitle);
    // The change from the first run is still in force, so the second start already reads as the
    // first end did, not as the first start.
    EXPECT_EQ(starts.at(1).ActionLogTitle, c.endTitle);
  }
}

// EnterTarget tells whether the list was already running. "{A}" gives false and "{a}" gives true,
// as both count as one list. Two leaves bring the count from 2 back to 0, so the last entry is a
// first run again.
TEST(TargetsRunning, CountsRunsOfAListInAnyCase) {
  TTargetsRunning running;
  EXPECT_FALSE(running.EnterTarget("{A}"));
  EXPECT_TRUE(running.EnterTarget("{a}"));
  running.LeaveTarget("{A}");
  running.LeaveTarget("{A}");
  // Leaving a list that was never entered does nothing and must not disturb the count of another
  // list.
  running.LeaveTarget("{never}");
  EXPECT_FALSE(running.EnterTarget("{A}"));
}

}  // namespace
}  // namespace quillon
