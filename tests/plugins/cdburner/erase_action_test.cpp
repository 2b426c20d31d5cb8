// Erase CD/DVD RW disc over a scripted recorder and a pseudo-drive: the erase asked for, the
// text of a medium that cannot be erased, and a quick erase that is stored.
#include "plugins/cdburner/erase_action.h"

#include <gtest/gtest.h>

#include "disc_action_fixture.h"
#include "plugins/cdburner/disc/disc_error.h"

namespace quillon {
namespace {

class TTestErase : public TKWCDEraseCDRWAction {
 public:
  bool Run() { return Execute(); }
};

class EraseActionTest : public testing::DiscActionFixture {};

constexpr const char* kNotErasable = "Error: Error erasing : The drive reported that the media is not erasable.";

TEST_F(EraseActionTest, AQuickEraseTakesTheRecorderErasesAndGivesItBack) {
  UseFakeRecorder();
  auto action = Start(std::make_shared<TTestErase>(), "Fake");
  action->SetQuickErase(true);
  ASSERT_TRUE(action->Run()) << Log();
  EXPECT_EQ(log_->Calls(), (std::vector<std::string>{"Acquire", "Erase quick", "Release"}));
  EXPECT_TRUE(Logged("Information: Media in drive is : [Disk]")) << Log();
  EXPECT_EQ(context_->Messages().back(), "Success: Erasing done.");
}

TEST_F(EraseActionTest, AMediumThatCannotBeErasedFailsWithItsTextAndTheRecorderIsGivenBack) {
  FakeRecorder().EraseError = kDiscErrorNotErasable;
  UseFakeRecorder();
  auto action = Start(std::make_shared<TTestErase>(), "Fake");
  EXPECT_FALSE(action->Run());
  EXPECT_EQ(context_->Messages().back(), kNotErasable);
  EXPECT_EQ(log_->Calls(), (std::vector<std::string>{"Acquire", "Erase full", "Release"}));
}

TEST_F(EraseActionTest, APseudoDriveIsNotErasable) {
  UseRecorderLibrary();
  File("disc.img", std::string(64 * 2048, 'd'));
  auto action = Start(std::make_shared<TTestErase>(), "Test");
  EXPECT_FALSE(action->Run());
  EXPECT_EQ(context_->Messages().back(), kNotErasable) << Log();
  EXPECT_EQ(testing::ReadAll(Disc()), std::string(64 * 2048, 'd'));
}

TEST(EraseProperties, AQuickEraseIsStoredAndAFullOneIsTheDefault) {
  TKWCDEraseCDRWAction action;
  EXPECT_FALSE(action.GetQuickErase());
  EXPECT_FALSE(action.GetCanTerminate());
  const TPropertyInfo* property = TKWCDEraseCDRWAction::StaticClass().FindProperty("QuickErase");
  ASSERT_NE(property, nullptr);
  // A value is written when it differs from the declared default: a quick erase is written.
  ASSERT_EQ(property->Default(), std::optional<int64_t>(0));
  EXPECT_EQ(property->GetOrd(action), 0);
  action.SetQuickErase(true);
  EXPECT_NE(property->GetOrd(action), *property->Default());
}

}  // namespace
}  // namespace quillon
