// Burn CD/DVD onto pseudo-drives through the recorder library, read back with xorriso: a
// session left open, a second session that imports it, an import that cannot be done, and a
// test write; and onto a scripted recorder for a termination while the image is written.
#include "plugins/cdburner/burn_cd_action.h"

#include <gtest/gtest.h>

#include "disc_action_fixture.h"

namespace quillon {
namespace {

// Forwards to Execute, so a test gets the action's own result as a bool.
class TTestBurnCD : public TKWCDBurnCDAction {
 public:
  bool Run() { return Execute(); }
};

class BurnCDActionTest : public testing::DiscActionFixture {
 protected:
  // Turns each file into one list line of seven quoted fields, with the source path third and the
  // target folder \Data sixth. The files therefore appear under /Data on the disc, which is where
  // Listing looks.
  std::shared_ptr<TTestBurnCD> NewAction(const std::string& alias, const std::vector<std::string>& files) {
    auto action = Start(std::make_shared<TTestBurnCD>(), alias);
    TStringList lines;
    for (const std::string& file : files) {
      lines.Add("\"FILE\",\"\",\"" + file + "\",\"\",\"NO\",\"\\Data\",\"NO\"");
    }
    action->SetFileListStr(lines);
    action->SetVolumeLabel("DISC");
    return action;
  }
  // Reads the pseudo-drive's file back with a separate program, so the result does not rest on the
  // plugin's own view of the disc.
  std::string Toc() const { return testing::Shell("xorriso -indev 'stdio:" + Disc() + "' -toc"); }
  std::string Listing() const { return testing::Shell("xorriso -indev 'stdio:" + Disc() + "' -find /Data"); }
};

TEST_F(BurnCDActionTest, ASecondSessionImportsTheFirstAndShowsEveryFile) {
  if (!testing::HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  UseRecorderLibrary();
  ASSERT_TRUE(NewAction("Test", {File("one/first.txt", "1"), File("one/second.txt", "2")})->Run()) << Log();
  EXPECT_TRUE(Logged("Information: Media in drive is : [Disk]")) << Log();
  // With ".txt" the name has 74 characters, over Joliet's limit of 64. The expected short form
  // starts with the first 60 of them, which leaves room for the four characters of the extension.
  const std::string longName(70, 'L');
  auto second = NewAction("Test", {File("two/third.txt", "3"), File("two/" + longName + ".txt", "4")});
  // Set only on the second action: the first burn has nothing to import.
  second->SetImportSession(true);
  ASSERT_TRUE(second->Run()) << Log();
  // The second session's own names are read back where that session starts: only the new name
  // that Joliet cannot hold is reported.
  EXPECT_TRUE(LoggedStart("Warning: Name changed in the image's Joliet file system: \"\\Data\\" + longName +
                          ".txt\" is written as \"" + longName.substr(0, 60)))
      << Log();
  // Searches again from just behind the first warning, so a second warning of any kind fails the
  // test.
  EXPECT_EQ(Log().find("Warning: ", Log().find("Warning: ") + 1), std::string::npos) << Log();
  const std::string toc = Toc();
  EXPECT_NE(toc.find("ISO session  :   1"), std::string::npos) << toc;
  EXPECT_NE(toc.find("ISO session  :   2"), std::string::npos) << toc;
  const std::string listing = Listing();
  // The long name is expected in full here, since only the Joliet names are shortened. The first
  // session's files must be listed along with the new ones.
  for (const std::string& name : std::vector<std::string>{"/Data/first.txt", "/Data/second.txt", "/Data/third.txt",
                                                           "/Data/" + longName + ".txt"}) {
    EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
  }
}

TEST_F(BurnCDActionTest, ANameTheImportedSessionHoldsIsNotAddedAgain) {
  UseRecorderLibrary();
  const std::string file = File("one/first.txt", "1");
  ASSERT_TRUE(NewAction("Test", {file})->Run()) << Log();
  // first.txt is already in \Data through the import, so adding it again gives a warning. The run
  // still succeeds with the other file.
  auto second = NewAction("Test", {file, File("two/other.txt", "2")});
  second->SetImportSession(true);
  second->SetReportFilesAdded(true);
  ASSERT_TRUE(second->Run()) << Log();
  EXPECT_TRUE(Logged("Warning: Failed to add File: " + file + " to : \\Data")) << Log();
}

TEST_F(BurnCDActionTest, AnImportThatCannotBeDoneFailsBeforeWritingAndKeepsTheFirstSession) {
  UseRecorderLibrary();
  ASSERT_TRUE(NewAction("Test", {File("one/first.txt", "1")})->Run()) << Log();
  // The descriptors stay, the tree they point to is gone: the last session cannot be read.
  std::filesystem::resize_file(Disc(), 50 * 2048);
  // Read after the cut to 50 blocks, or 102,400 bytes, so the comparison at the end is with the
  // damaged disc and shows that the failed run changed no byte of it.
  const std::string before = testing::ReadAll(Disc());
  auto second = NewAction("Test", {File("two/third.txt", "3")});
  second->SetImportSession(true);
  EXPECT_FALSE(second->Run());
  EXPECT_TRUE(LoggedStart("Error: Error importing previous sessions : ")) << Log();
  // The missing line shows that the failure comes before the burn starts, not in the middle of it.
  EXPECT_FALSE(LoggedStart("Information: Starting Burn")) << Log();
  EXPECT_EQ(testing::ReadAll(Disc()), before);
}

TEST_F(BurnCDActionTest, ATestWriteBuildsTheImageAndLeavesTheTargetAsItWas) {
  UseRecorderLibrary();
  auto action = NewAction("Test", {File("one/first.txt", "1")});
  action->SetTestWrite(true);
  ASSERT_TRUE(action->Run()) << Log();
  EXPECT_TRUE(LoggedStart("Information: Image Size is : ")) << Log();
  EXPECT_TRUE(Logged("Information: Test Write mode active.. not actually burning.")) << Log();
  EXPECT_EQ(context_->Messages().back(), "Success: Burn successful.");
  // No disc file was there beforehand, so a test write must not even create one.
  EXPECT_FALSE(std::filesystem::exists(Disc()));
}

TEST_F(BurnCDActionTest, ATerminationWhileWritingEndsAsAbortedAndTheNextRunBurns) {
  UseFakeRecorder();
  std::shared_ptr<TTestBurnCD> action = NewAction("Fake", {File("one/first.txt", "1")});
  bool terminate = true;
  // The hook ends the action from inside the write, at step 3. It stays installed for the second
  // run of the same action, so the flag has to be turned off before that run.
  FakeRecorder().BeforeProgressStep = [&](int step) {
    if (terminate && step == 3) action->TerminateAction();
  };
  EXPECT_FALSE(action->Run());
  EXPECT_TRUE(Logged("Warning: Aborting burn")) << Log();
  EXPECT_EQ(context_->Messages().back(), "Error: Aborted.");
  terminate = false;
  // Drops the first run's messages, so a failure below prints only the log of the second run.
  context_->Clear();
  EXPECT_TRUE(action->Run()) << Log();
  EXPECT_GT(log_->Written().size(), 0u);
}

}  // namespace
}  // namespace quillon
