// Check CD Ready over a scripted recorder and a recording wait clock: which steps run, which
// waits are made, and how each step's answer ends the action.
#include "plugins/cdburner/check_ready_action.h"

#include <gtest/gtest.h>

#include "disc_action_fixture.h"
#include "plugins/cdburner/disc/disc_error.h"

namespace quillon {
namespace {

class TTestCheckReady : public TKWCDCheckReadyAction {
 public:
  bool Run() { return Execute(); }
};

struct CheckCase {
  const char* name;
  std::vector<TCheckDiscActionType> steps;
  bool mediumPresent;
  uint32_t ejectError;
  bool succeeds;
  std::vector<int64_t> waits;
  std::vector<std::string> calls;
  const char* logged;  // a line the log holds; empty for none
};

class CheckReadyTest : public testing::DiscActionFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckReadyTest, RunsItsStepsInOrderAndEndsAsTheyAnswer) {
  const CheckCase& c = GetParam();
  FakeRecorder().MediumPresent = c.mediumPresent;
  FakeRecorder().EjectError = c.ejectError;
  UseFakeRecorder();
  auto action = Start(std::make_shared<TTestCheckReady>(), "Fake");
  for (std::size_t i = 0; i < c.steps.size(); ++i) action->SetStep(int(i) + 1, c.steps[i]);
  EXPECT_EQ(action->Run(), c.succeeds) << Log();
  EXPECT_EQ(clock_.SliceMilliseconds(), c.waits);
  EXPECT_EQ(log_->Calls(), c.calls);
  if (*c.logged) EXPECT_TRUE(Logged(c.logged)) << Log();
}

const std::vector<int64_t> kTenPolls(10, 1000);

INSTANTIATE_TEST_SUITE_P(
    Steps, CheckReadyTest,
    ::testing::Values(
        CheckCase{"Nothing", {}, true, 0, true, {}, {}, ""},
        CheckCase{"NotReadyGoesOnToTheEject",
                  {cdatCheckDiscReady_NoFail, cdatEject},
                  false,
                  0,
                  true,
                  kTenPolls,
                  {"Eject"},
                  "Error: Disc not ready"},
        CheckCase{"ReadySkipsTheRest",
                  {cdatCheckDiscReady_Fail, cdatEject, cdatLoad, cdatWait5sec, cdatEject, cdatLoad, cdatEject,
                   cdatLoad},
                  true,
                  0,
                  true,
                  {1000},
                  {},
                  "Success: Media in drive is : [Disk]"},
        CheckCase{"NotReadyFails", {cdatCheckDiscReady_Fail, cdatEject}, false, 0, false, kTenPolls, {},
                  "Error: Disc not ready"},
        CheckCase{"EjectFailureStops",
                  {cdatEject, cdatLoad},
                  true,
                  kDiscErrorNoMedia,
                  false,
                  {},
                  {"Eject"},
                  "Error: Disc eject failed : There is no media in the device."},
        CheckCase{"LoadThenWait", {cdatLoad, cdatWait30sec}, true, 0, true, {30000}, {"Load"},
                  "Information: Waiting 30 seconds..."}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(CheckReadyProperties, StepsAreStoredByNameAndNothingIsTheDefault) {
  TKWCDCheckReadyAction action;
  const TPropertyInfo* property = TKWCDCheckReadyAction::StaticClass().FindProperty("Action8");
  ASSERT_NE(property, nullptr);
  ASSERT_EQ(property->Default(), std::optional<int64_t>(cdatNothing));
  action.SetStep(8, cdatWait60sec);
  EXPECT_EQ(property->GetOrd(action), cdatWait60sec);
  EXPECT_EQ(EnumInfo<TCheckDiscActionType>().NameOf(cdatCheckDiscReady_NoFail), "cdatCheckDiscReady_NoFail");
  action.SetCDBurner("Drive");
  EXPECT_EQ(action.GetFormattedDescription(), "Check CD Ready [ Drive ]");
}

}  // namespace
}  // namespace quillon
