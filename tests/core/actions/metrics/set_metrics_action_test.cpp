/*
 * Runs an action that sends a list of metrics, each written as category, name, value and type
 * between bars, and reads the results from a fake context. The lines are handled in order, and a
 * bad one fails the run after the earlier ones have been sent. The fixture adds the metric lines
 * to the action, and Sent picks the metric calls out of the transcript.
 */
#include "core/actions/metrics/set_metrics_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/variables/variable_action_fixture.h"

namespace quillon {
namespace {

class SetMetricsTest : public VariableActionTest {
 protected:
  std::shared_ptr<TKWSetMetricsAction> MakeWith(std::initializer_list<const char*> lines) {
    auto action = Make<TKWSetMetricsAction>();
    for (const char* line : lines) action->MetricsList.Add(line);
    return action;
  }
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const std::string& line : context_->Transcript()) {
      if (line.rfind("Metric", 0) == 0) out.push_back(line);
    }
    return out;
  }
};

TEST_F(SetMetricsTest, SendsTextAndIntegerMetricsWithMetricNames) {
  // Type 1 or an empty type sends text, 0 sends an integer, and 2 is passed over without a
  // message. Names are converted on the way, so BuildInfo becomes Build_Info and Build_Info
  // becomes Build__Info. The line without a value comes last because a failure ends the run.
  Define("TEXT", "green");
  auto action = MakeWith({"BuildInfo|BuildStatus|%TEXT%|1", "Build_Info|X|1|1", "Compiler|Warnings|12|0",
                          "Art|Some file|a, b|", "Skip|Me|v|2", "Short|Line"});
  ASSERT_FALSE(Run(*action));  // the last line has no value
  EXPECT_EQ(Sent(), (std::vector<std::string>{"MetricString Build_Info/Build_Status=green",
                                              "MetricString Build__Info/X=1", "MetricInt Compiler/Warnings=12",
                                              "MetricString Art/Some file=a, b"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: Value is empty"});
  for (const auto& record : context_->Records(TFakeActionContext::Call::MetricString)) EXPECT_FALSE(record.flag);
}

// The value 12x is reported twice, once with the metric it belongs to and once as a conversion
// error. The valid second line is never sent.
TEST_F(SetMetricsTest, AnIntegerThatIsNoNumberStopsTheAction) {
  auto action = MakeWith({"A|B|12x|0", "C|D|1|1"});
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(Sent().empty());
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Error: Error Sending Metric : A,B,12x");
  EXPECT_EQ(messages[1], "Error: '12x' is not a valid integer value");
}

TEST_F(SetMetricsTest, AnEmptyListWarnsAndSucceeds) {
  auto action = Make<TKWSetMetricsAction>();
  EXPECT_TRUE(Run(*action));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Warning: No Metrics to set!"});
}

// Round brackets around an item appear only when there are at least two, so a single metric reads
// A - B without them.
TEST_F(SetMetricsTest, DescriptionGroupsItemsFromTwoLinesOn) {
  EXPECT_EQ(MakeWith({})->GetFormattedDescription(), "Set Metrics []");
  EXPECT_EQ(MakeWith({"A|B|1|1"})->GetFormattedDescription(), "Set Metrics [A - B]");
  EXPECT_EQ(MakeWith({"A|B|1|1", "C|D|2|0"})->GetFormattedDescription(), "Set Metrics [(A - B),(C - D)]");
}

}  // namespace
}  // namespace quillon
