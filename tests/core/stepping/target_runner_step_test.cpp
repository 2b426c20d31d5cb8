#include <gtest/gtest.h>

#include <string>

#include "core/stepping/runner_fixture.h"

namespace quillon {
namespace {

using testing::TTracedAction;

// Where a step's action raises: inside the terminate window (a group's answer whether it
// stopped the run) or after the window closed (its answer whether a failure is fatal).
enum class TFaultPoint { InsideWindow, AfterWindow };

class TFaultingAction : public TTracedAction, public IKWAsyncGroupAction {
 public:
  explicit TFaultingAction(TFaultPoint point) : point_(point) {
    Type = point == TFaultPoint::InsideWindow ? atAsyncAction : atStandardAction;
  }
  bool GetBuildStopped() override { throw Exception("group answer broke"); }
  bool GetIsErrorFatal() override {
    if (point_ == TFaultPoint::AfterWindow) throw Exception("fatal answer broke");
    return false;
  }

 private:
  const TFaultPoint point_;
};

std::string MessageOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

class TargetRunnerStepFault : public testing::RunnerFixture, public ::testing::WithParamInterface<TFaultPoint> {
 protected:
  size_t EndMessages() const { return instance_->Channel->Records<TCoreActionEndMessage>().size(); }
};

TEST_P(TargetRunnerStepFault, AnActionsFaultReachesTheCallerAfterTheStepIsClosed) {
  auto action = Add<TFaultingAction>("faulty", nullptr, GetParam());
  const std::string expected =
      GetParam() == TFaultPoint::InsideWindow ? "group answer broke" : "fatal answer broke";
  EXPECT_EQ(MessageOf([&] { runner_->RunSelection({action}); }), expected);
  EXPECT_EQ(Executed(), (std::vector<std::string>{"faulty"}));
  EXPECT_EQ(EndMessages(), 1u);
  EXPECT_FALSE(runner_->GetRunnerState()->GetCanTerminate());
  EXPECT_FALSE(action->GetCanTerminateChanged());
  EXPECT_EQ(runner_->GetCurrentAction(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Points, TargetRunnerStepFault,
                         ::testing::Values(TFaultPoint::InsideWindow, TFaultPoint::AfterWindow));

class TargetRunnerStepTest : public testing::RunnerFixture {
 protected:
  void FailEndMessages() {
    instance_->Channel->OnPost = [](uint32_t id) {
      if (id == TCoreActionEndMessage::ID) throw Exception("post broke");
    };
  }
};

TEST_F(TargetRunnerStepTest, AFaultOfTheClosingReachesTheCaller) {
  auto action = Add("clean");
  FailEndMessages();
  EXPECT_EQ(MessageOf([&] { runner_->RunSelection({action}); }), "post broke");
  EXPECT_EQ(Executed(), (std::vector<std::string>{"clean"}));
}

// The closing runs while the action's fault unwinds the step: its own fault must not end the
// process, and the action's, the first, is the one the caller hears of.
TEST_F(TargetRunnerStepTest, AFaultOfTheClosingAfterAnActionsFaultLeavesTheActionsFault) {
  auto action = Add<TFaultingAction>("faulty", nullptr, TFaultPoint::InsideWindow);
  FailEndMessages();
  EXPECT_EQ(MessageOf([&] { runner_->RunSelection({action}); }), "group answer broke");
  EXPECT_FALSE(runner_->GetRunnerState()->GetCanTerminate());
}

// A package action learns that it can be terminated only when it starts its program; a stop
// asks the runner's state, which must follow, or it would never reach the action.
TEST_F(TargetRunnerStepTest, AnActionThatBecomesTerminableWhileItRunsCanBeTerminated) {
  auto action = Add("late");
  bool before = true;
  bool after = false;
  bool afterLetGo = true;
  action->OnExecute = [&](TTracedAction& self) {
    before = runner_->GetStepState()->CanTerminateAction();
    self.SetCanTerminate(true);
    after = runner_->GetStepState()->CanTerminateAction();
    self.SetCanTerminate(false);
    afterLetGo = runner_->GetStepState()->CanTerminateAction();
    return true;
  };
  runner_->RunSelection({action});
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_FALSE(afterLetGo);
}

}  // namespace
}  // namespace quillon
