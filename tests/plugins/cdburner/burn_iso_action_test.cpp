// Burn ISO Image onto a pseudo-drive through the recorder library, and onto a scripted recorder
// for what a file cannot show: verification, termination during the write, the eject.
#include "plugins/cdburner/burn_iso_action.h"

#include <gtest/gtest.h>

#include <random>

#include "disc_action_fixture.h"

namespace quillon {
namespace {

class TTestBurnISO : public TKWCDBurnISOAction {
 public:
  bool Run() { return Execute(); }
};

class BurnISOActionTest : public testing::DiscActionFixture {
 protected:
  // Writes blocks times 2048 bytes, so the default of 512 gives 1 MiB. The generator has a fixed
  // seed and yields the same bytes on each run, and varied content lets a lost or misplaced block
  // show in a comparison. Each call uses the same file name, so a later image replaces an earlier
  // one.
  std::string Iso(int blocks = 512) {
    std::string bytes(std::size_t(blocks) * 2048, '\0');
    std::mt19937 random(7);
    for (char& c : bytes) c = char(random());
    return File("source.iso", bytes);
  }
  std::shared_ptr<TTestBurnISO> NewAction(const std::string& alias, const std::string& iso) {
    auto action = Start(std::make_shared<TTestBurnISO>(), alias);
    action->SetISOFile(iso);
    return action;
  }
};

TEST_F(BurnISOActionTest, ThePseudoDriveHoldsTheIsoByteForByteAndTheLogTellsTheBurn) {
  UseRecorderLibrary();
  const std::string iso = Iso();
  // A larger file is cut to the image: a disc holds nothing after its last session.
  File("disc.img", std::string(3 << 20, 'x'));
  ASSERT_TRUE(NewAction("Test", iso)->Run()) << Log();
  // The disc file began with 3 MiB and the image has 1 MiB, so equality proves both the content
  // and the cut.
  EXPECT_EQ(testing::ReadAll(Disc()), testing::ReadAll(iso));
  EXPECT_TRUE(Logged("Information: Using burner [stdio:" + Disc() + " WARP DRIVE]")) << Log();
  EXPECT_TRUE(Logged("Information: Media in drive is : [Disk]")) << Log();
  EXPECT_TRUE(Logged("Information: Starting Burn....")) << Log();
  EXPECT_EQ(context_->Messages().back(), "Success: Burn successful.") << Log();
  // The image has 512 blocks, so this bound would be broken if each block brought a progress
  // report of its own.
  EXPECT_LE(ProgressCount(), 101);
}

TEST_F(BurnISOActionTest, AMissingIsoIsNamedAsExpanded) {
  UseRecorderLibrary();
  auto action = NewAction("Test", Path("none") + "/missing.iso");
  EXPECT_FALSE(action->Run());
  EXPECT_EQ(context_->Messages().back(), "Error: ISO file not found: " + Path("none") + "/missing.iso");
  // The missing source is noticed before the target is opened for writing, so no disc file
  // appears.
  EXPECT_FALSE(std::filesystem::exists(Disc()));
}

TEST_F(BurnISOActionTest, ATestWriteSucceedsAndLeavesTheTargetAsItWas) {
  UseRecorderLibrary();
  // Gives the target content that a real burn would replace, so an unchanged file proves that
  // nothing was written.
  File("disc.img", "earlier");
  auto action = NewAction("Test", Iso());
  action->SetTestWrite(true);
  ASSERT_TRUE(action->Run()) << Log();
  EXPECT_TRUE(Logged("Information: Test Write mode active.. not actually burning.")) << Log();
  EXPECT_EQ(testing::ReadAll(Disc()), "earlier");
}

TEST_F(BurnISOActionTest, EjectAfterOnAPseudoDrivePausesOnceAndEjects) {
  UseRecorderLibrary();
  auto action = NewAction("Test", Iso(16));
  action->SetEjectAfter(true);
  ASSERT_TRUE(action->Run()) << Log();
  // The clock records the waits asked of it. Comparing the whole list shows that there was exactly
  // one pause, of 2000 milliseconds.
  EXPECT_EQ(clock_.SliceMilliseconds(), std::vector<int64_t>{2000});
  EXPECT_TRUE(Logged("Information: Ejecting media...")) << Log();
  // The eject has the last word: its message follows that of the burn.
  EXPECT_EQ(context_->Messages().back(), "Success: Media Ejected.");
}

// Adds a verification level as parameter to the ISO fixture, so the same test runs once for each
// level listed below.
class BurnVerificationTest : public BurnISOActionTest,
                             public ::testing::WithParamInterface<TIMAPI2BurnVerificationLevel> {};

TEST_P(BurnVerificationTest, AWriterThatCannotVerifyWarnsOnlyWhenALevelIsAsked) {
  UseFakeRecorder();
  auto action = NewAction("Fake", Iso(4));
  action->SetBurnVerificationLevel(GetParam());
  // The run must succeed at every level: a writer without verification costs a warning, not the
  // burn.
  ASSERT_TRUE(action->Run()) << Log();
  const bool warned =
      Logged("Warning: BurnVerification Level could not be set - Is \"Windows Feature Pack for Storage 1.0\" "
             "installed?");
  // Compares two booleans, so a warning at level None fails just as a missing one at Quick or Full
  // does.
  EXPECT_EQ(warned, GetParam() != TIMAPI2BurnVerificationLevel::None) << Log();
  // The whole image reaches the recorder in each case: 4 blocks of 2048 bytes are 8192 bytes.
  EXPECT_EQ(log_->Written().size(), 4u * 2048u);
}

INSTANTIATE_TEST_SUITE_P(Levels, BurnVerificationTest,
                         ::testing::Values(TIMAPI2BurnVerificationLevel::None, TIMAPI2BurnVerificationLevel::Quick,
                                           TIMAPI2BurnVerificationLevel::Full));

TEST_F(BurnISOActionTest, AWriterThatVerifiesTakesTheLevel) {
  UseFakeRecorder();
  FakeRecorder().OffersVerification = true;
  auto action = NewAction("Fake", Iso(4));
  action->SetBurnVerificationLevel(TIMAPI2BurnVerificationLevel::Full);
  ASSERT_TRUE(action->Run()) << Log();
  const std::vector<std::string> calls = log_->Calls();
  // The level must arrive at the writer itself: Full is recorded as 2. Without this check, the
  // missing warning alone could also mean that the level was dropped.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Verification 2"), calls.end());
  EXPECT_FALSE(LoggedStart("Warning: BurnVerification")) << Log();
}

TEST_F(BurnISOActionTest, ATerminationDuringTheWriteCancelsAtTheNextProgressAndTheNextRunBurns) {
  UseFakeRecorder();
  const std::string iso = Iso(4);
  std::shared_ptr<TTestBurnISO> action = NewAction("Fake", iso);
  bool terminate = true;
  // Ends the action from within the write, at step 2, and only while the flag is set, because the
  // hook is still there for the second run.
  FakeRecorder().BeforeProgressStep = [&](int step) {
    if (terminate && step == 2) action->TerminateAction();
  };
  EXPECT_FALSE(action->Run());
  const std::vector<std::string> messages = context_->Messages();
  // Gives the position of a line in the log, or the end if it is absent. All positions come from
  // the one local copy, as iterators can only be compared within the same vector.
  const auto at = [&](const std::string& line) { return std::find(messages.begin(), messages.end(), line); };
  ASSERT_NE(at("Information: Waiting to abort..."), messages.end()) << Log();
  EXPECT_LT(at("Information: Waiting to abort..."), at("Warning: Aborting burn")) << Log();
  EXPECT_LT(at("Warning: Aborting burn"), at("Error: Aborted.")) << Log();
  EXPECT_EQ(messages.back(), "Error: Aborted.");
  const std::vector<std::string> calls = log_->Calls();
  // Termination and the progress that follows it may both lead to a cancel, but the writer must
  // receive just one.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Cancel"), 1);

  terminate = false;
  context_->Clear();
  EXPECT_TRUE(action->Run()) << Log();
  EXPECT_EQ(context_->Messages().back(), "Success: Burn successful.");
}

// A recorder closing or formatting reports no progress for a while: the cancel must not wait for it.
TEST_F(BurnISOActionTest, ATerminationReachesTheWriterBeforeAnyFurtherProgress) {
  UseFakeRecorder();
  std::shared_ptr<TTestBurnISO> action = NewAction("Fake", Iso(4));
  bool cancelledAtOnce = false;
  FakeRecorder().BeforeProgressStep = [&](int step) {
    // Acts at a single step, so TerminateAction is called once and later steps leave the recorded
    // answer alone.
    if (step != 2) return;
    action->TerminateAction();
    // The calls are read inside the hook, right after TerminateAction returns and before the write
    // goes on. Looking only after Run would not tell an immediate cancel from one made at the next
    // progress.
    const std::vector<std::string> calls = log_->Calls();
    cancelledAtOnce = std::find(calls.begin(), calls.end(), "Cancel") != calls.end();
  };
  EXPECT_FALSE(action->Run());
  EXPECT_TRUE(cancelledAtOnce) << Log();
  EXPECT_EQ(context_->Messages().back(), "Error: Aborted.");
  const std::vector<std::string> calls = log_->Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Cancel"), 1);
}

}  // namespace
}  // namespace quillon
