/*
 * Checks the two actions that report progress totals and status messages to the host. A test may
 * install a hook, which stands for the host's display, then runs the action and compares what the
 * hook received, the log messages and the metric records. Without a hook the actions still
 * succeed, but they log nothing.
 */
#include "core/actions/ide/status_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/variables/variable_action_fixture.h"
#include "core/scripting/host_hook.h"

namespace quillon {
namespace {

class StatusActionsTest : public VariableActionTest {
 protected:
  // The hooks outlive a test, and the lambdas installed here refer to its local variables, so they
  // must be removed before the next test runs.
  void TearDown() override {
    SetEstimatedProgressTotalMethod().Set(nullptr);
    SetBuildStatusMethodEx().Set(nullptr);
  }
};

// One row of the table: the text entered as total, whether the action succeeds and exactly what it
// logs.
struct TotalCase {
  std::string total;
  bool result;
  std::vector<std::string> messages;
};

class ProgressTotalTest : public StatusActionsTest, public ::testing::WithParamInterface<TotalCase> {};

TEST_P(ProgressTotalTest, AcceptsZeroAndPositiveIntegers) {
  auto action = Make<TKWSetEstimatedProgressTotalAction>();
  action->EstimatedProgressTotal = GetParam().total;
  EXPECT_EQ(Run(*action), GetParam().result);
  EXPECT_EQ(Messages(), GetParam().messages);
}

// Zero is the lowest total accepted; -1, text that is no number and an empty text each fail with a
// message of their own. The accepted rows expect no message because no hook is installed.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgressTotalTest,
    ::testing::Values(TotalCase{"0", true, {}}, TotalCase{"250", true, {}},
                      TotalCase{"-1", false, {"Error: The new progress total must be greater than zero"}},
                      TotalCase{"x", false, {"Error: Unable to convert new progress to integer: x"}},
                      TotalCase{"", false, {"Error: Estimated Progress Total is empty"}}));

TEST_F(StatusActionsTest, ProgressHookGetsTheTotal) {
  // Starts at -1, a total the action refuses, so the value cannot have come from the hook.
  int shown = -1;
  SetEstimatedProgressTotalMethod().Set([&](int32_t total) { shown = total; });
  Define("N", "12");
  auto action = Make<TKWSetEstimatedProgressTotalAction>();
  action->EstimatedProgressTotal = "%N%";
  ASSERT_TRUE(Run(*action));
  EXPECT_EQ(shown, 12);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Information: Set estimated progress total to 12"});
  // The description shows the text as entered, with the variable unexpanded.
  EXPECT_EQ(action->GetFormattedDescription(), "Set Estimated Progress Total (Deprecated) to %N%");
}

TEST_F(StatusActionsTest, StatusMessageWithoutHookOnlyRecordsTheMetric) {
  auto action = Make<TKWSetBuildStatusMessage>();
  action->StatusMessage = "Compiling";
  ASSERT_TRUE(Run(*action));
  EXPECT_TRUE(Messages().empty());
  // The metric is recorded whether or not a hook is there; the hook test below counts one record
  // as well.
  const auto metrics = context_->Records(TFakeActionContext::Call::MetricString);
  ASSERT_EQ(metrics.size(), 1u);
  EXPECT_EQ(metrics[0].name, "Build_Info");
  EXPECT_EQ(metrics[0].text, "Build_Status");
  EXPECT_EQ(metrics[0].value, "Compiling");
  EXPECT_TRUE(metrics[0].flag);
  EXPECT_EQ(action->GetFormattedDescription(), "Set Run Status Message to \"Compiling\"");
}

TEST_F(StatusActionsTest, StatusHookGetsTextColourAndBoldness) {
  std::string seen;
  SetBuildStatusMethodEx().Set([&](const std::string& text, bool setColour, int32_t colour, bool setBold, bool bold) {
    // std::to_string turns each bool into 1 or 0, so all five arguments can be compared as one
    // string.
    seen = text + "|" + std::to_string(setColour) + "|" + std::to_string(colour) + "|" + std::to_string(setBold) +
           "|" + std::to_string(bold);
  });
  Define("STAGE", "tests");
  auto action = Make<TKWSetBuildStatusMessage>();
  action->StatusMessage = "Running %STAGE%";
  action->SetColour = true;
  action->TheColour = 255;
  action->IsBold = true;
  ASSERT_TRUE(Run(*action));
  // Read from the left: the expanded text, SetColour on, colour 255, setBold off because the test
  // never set it, and bold on. The value of IsBold is thus handed over even when setBold is off.
  EXPECT_EQ(seen, "Running tests|1|255|0|1");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Information: Set status message to Running tests"});
  EXPECT_EQ(context_->Count(TFakeActionContext::Call::MetricString), 1);
}

}  // namespace
}  // namespace quillon
