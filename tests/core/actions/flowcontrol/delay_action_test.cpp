/*
 * Checks how a delay action words its description, splits its wait into slices, reports progress
 * and ends early when it is stopped or terminated. Runs go through a recording context, from which
 * the helpers read progress numbers and message lines. For an interrupted run the test calls
 * StartAction itself, then DoExecute waits on the test's thread while a second thread interrupts
 * it.
 */
#include "core/actions/flowcontrol/delay_action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/flowcontrol/block_test_support.h"

namespace quillon {
namespace {

using testing::RunOnce;
using Call = TFakeActionContext::Call;

// Returns the progress numbers in the order they were recorded, and checks on the way that each
// report carries the same text.
std::vector<int64_t> ProgressOf(const TFakeActionContext& context) {
  std::vector<int64_t> out;
  for (const auto& record : context.Records(Call::Progress)) {
    EXPECT_EQ(record.text, "Delaying...");
    out.push_back(record.number);
  }
  return out;
}

bool Logged(const TFakeActionContext& context, const std::string& line) {
  const auto messages = context.Messages();
  return std::find(messages.begin(), messages.end(), line) != messages.end();
}

struct TDescriptionCase {
  uint32_t delay;
  const char* text;
};

class DelayDescription : public ::testing::TestWithParam<TDescriptionCase> {};

// A unit is used only if it divides the delay without a remainder: 90000 is not a whole number of
// minutes, so it reads as 90 seconds, and 1500 is not a whole number of seconds, so it stays in
// ms.
TEST_P(DelayDescription, NamesTheLargestWholeUnit) {
  TKWDelayAction action;
  action.Delay = GetParam().delay;
  EXPECT_EQ(action.GetDescription(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayDescription,
                         ::testing::Values(TDescriptionCase{0, "Delay 0ms"}, TDescriptionCase{1000, "Delay 1 second"},
                                           TDescriptionCase{3000, "Delay 3 seconds"},
                                           TDescriptionCase{60000, "Delay 1 minute"},
                                           TDescriptionCase{120000, "Delay 2 minutes"},
                                           TDescriptionCase{3600000, "Delay 1 hour"},
                                           TDescriptionCase{7200000, "Delay 2 hours"},
                                           TDescriptionCase{1500, "Delay 1500ms"},
                                           TDescriptionCase{90000, "Delay 90 seconds"},
                                           TDescriptionCase{1, "Delay 1ms"}));

TEST(DelayAction, OfZeroSucceedsAtOnceWithoutSliceProgress) {
  auto action = std::make_shared<TKWDelayAction>();
  action->Delay = 0;
  auto context = std::make_shared<TFakeActionContext>();
  EXPECT_TRUE(RunOnce(*action, context));
  EXPECT_EQ(context->Messages(),
            (std::vector<std::string>{"Information: Delay 0ms", "Success: Delay expired, continuing run"}));
  // With no slice to wait for, the opening report of 0 stays the only one.
  EXPECT_EQ(ProgressOf(*context), std::vector<int64_t>{0});
}

// Slices of 100, 100 and 50 ms; the sum counts whole slices, so the last report is kept at 100.
TEST(DelayAction, ReportsProgressAfterEachSlice) {
  auto action = std::make_shared<TKWDelayAction>();
  action->Delay = 250;
  auto context = std::make_shared<TFakeActionContext>();
  EXPECT_TRUE(RunOnce(*action, context));
  // 100 of 250 ms is 40 percent and 200 ms is 80; the third slice brings the sum to 300 ms, which
  // would be 120 percent without the cap.
  EXPECT_EQ(ProgressOf(*context), (std::vector<int64_t>{0, 40, 80, 100}));
  EXPECT_EQ(context->Messages(),
            (std::vector<std::string>{"Information: Delay 250ms", "Success: Delay expired, continuing run"}));
  EXPECT_EQ(action->GetActionStatus(), bsCompleted);
}

// Interrupts a long Delay from another thread once it waits; the Delay must end at once.
template <class Interrupt>
void InterruptWhileWaiting(TKWDelayAction& action, TFakeActionContext& context, Interrupt interrupt) {
  // The caller must have called StartAction already. The interrupt waits for the first progress
  // report, which shows that the delay is under way inside DoExecute.
  std::thread other([&] {
    ASSERT_TRUE(context.WaitFor(Call::Progress, 1));
    interrupt();
  });
  const bool result = action.DoExecute();
  // Joined before EndAction, so that the interrupting call has returned by the time the status is
  // settled and checked.
  other.join();
  action.EndAction(result);
  EXPECT_FALSE(result);
  EXPECT_EQ(action.GetActionStatus(), bsError);
  EXPECT_TRUE(Logged(context, "Error: Action Terminated by user"));
  EXPECT_FALSE(Logged(context, "Success: Delay expired, continuing run"));
}

TEST(DelayAction, AStopEndsAnHourLongDelayAtOnce) {
  auto action = std::make_shared<TKWDelayAction>();
  action->Delay = 3600000;
  auto context = std::make_shared<TFakeActionContext>();
  action->StartAction(context);
  InterruptWhileWaiting(*action, *context, [&] { action->StopSignalled(); });
  EXPECT_TRUE(action->GetStopSignalled());
  // A stop during the wait is logged with the termination line that the helper looks for, not with
  // a line of its own.
  EXPECT_FALSE(Logged(*context, "Error: Action stopped by user"));
}

TEST(DelayAction, ATerminationEndsItAtOnce) {
  auto action = std::make_shared<TKWDelayAction>();
  action->Delay = 3600000;
  EXPECT_TRUE(action->GetCanTerminate());
  auto context = std::make_shared<TFakeActionContext>();
  action->StartAction(context);
  InterruptWhileWaiting(*action, *context, [&] { action->TerminateAction(); });
  // The slice that the termination cuts short is still reported, hence the 1 after the opening 0.
  EXPECT_EQ(ProgressOf(*context), (std::vector<int64_t>{0, 1}));
}

// The longest Delay has slices of 42,949,672 ms: the share of one slice overflows 32 bits.
TEST(DelayAction, ReportsTheShareOfTheLongestDelayIn64Bits) {
  auto action = std::make_shared<TKWDelayAction>();
  action->Delay = 0xFFFFFFFFu;
  auto context = std::make_shared<TFakeActionContext>();
  action->StartAction(context);
  InterruptWhileWaiting(*action, *context, [&] { action->TerminateAction(); });
  EXPECT_EQ(ProgressOf(*context), (std::vector<int64_t>{0, 1}));
}

TEST(DelayAction, ATerminationBeforeItsRunStartsIsForgotten) {
  auto action = std::make_shared<TKWDelayAction>();
  action->Delay = 120;
  // Comes before StartAction, which RunOnce calls. If the request survived into the run, RunOnce
  // would answer false, as the interrupted runs above do.
  action->TerminateAction();
  auto context = std::make_shared<TFakeActionContext>();
  EXPECT_TRUE(RunOnce(*action, context));
}

TEST(DelayAction, KeepsTheBaseAnswersAndAddsItsHelpLine) {
  TKWDelayAction action;
  EXPECT_EQ(action.Delay, 1000u);
  EXPECT_TRUE(action.GetCanIgnoreFailure());
  EXPECT_TRUE(action.GetCanHaveScripts());
  EXPECT_EQ(action.GetActionType(), atStandardAction);
  EXPECT_EQ(action.GetHelpTopicID(), 2930);
  TStringList help;
  action.GetPropertyHelp(help);
  // The action's own line is expected last, after any inherited ones, so the index counts from the
  // end.
  EXPECT_EQ(help[help.Count() - 1], "Delay=The period in ms to wait");
}

}  // namespace
}  // namespace quillon
