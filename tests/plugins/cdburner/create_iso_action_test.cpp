// Create ISO Image writing real images, read back with xorriso: names, folders, volume and boot
// entry; and what a termination during the write leaves behind.
#include "plugins/cdburner/create_iso_action.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/fake_action_context.h"
#include "core/options/options_fixture.h"
#include "core/utils/temp_folder.h"
#include "disc_action_fixture.h"
#include "plugins/cdburner/cd_options.h"
#include "plugins/cdburner/image_file_writer.h"
#include "recording_disc_image.h"

namespace quillon {
namespace {

class TTestCreateISO : public TKWCDCreateISOAction {
 public:
  bool Run() { return Execute(); }
};

using testing::HaveXorriso;
using testing::Shell;

class CreateISOActionTest : public testing::OptionsFixture {
 protected:
  void SetUp() override {
    cd_options::Register();
    File("src/a.txt", "alpha");
    File("src/Sub Folder/Mixed Case Name.txt", "beta");
    File("src/skip.bin", "gamma");
    File("src/readme.txt", "root");
  }
  void TearDown() override {
    if (action_) action_->EndAction(true);
  }
  std::string File(const std::string& relative, const std::string& text) {
    const std::string path = folder_ / relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    folder_.Write(relative, text);
    return path;
  }
  std::shared_ptr<TTestCreateISO> NewAction() {
    if (action_) action_->EndAction(true);
    action_ = std::make_shared<TTestCreateISO>();
    TStringList lines;
    lines.Add("\"FOLDER\",\"\",\"" + (folder_ / "src") + "\",\"*.txt\",\"YES\",\"\\Src\",\"NO\"");
    lines.Add("\"FILE\",\"\",\"" + (folder_ / "src/readme.txt") + "\",\"\",\"NO\",\"\\\",\"NO\"");
    action_->SetFileListStr(lines);
    action_->SetVolumeLabel("TEST");
    action_->SetISOFile(Iso());
    context_ = std::make_shared<TFakeActionContext>();
    action_->StartAction(context_);
    return action_;
  }
  std::string Iso() const { return folder_ / "out.iso"; }
  std::string Log() const {
    std::string text;
    for (const auto& line : context_->Messages()) text += line + "\n";
    return text;
  }
  std::string Listing() const { return Shell("xorriso -indev '" + Iso() + "' -find / -exec lsdl"); }

  testing::TempFolder folder_;
  std::shared_ptr<TTestCreateISO> action_;
  std::shared_ptr<TFakeActionContext> context_;
};

TEST_F(CreateISOActionTest, ANewActionTakesItsLimitFromTheOptionsAndRunsWithoutARecorder) {
  cd_options::CDOptions()->SetDefaultMaxImageSize(700);
  TKWCDCreateISOAction action;
  EXPECT_EQ(action.GetMaxImageSize(), 700);
  EXPECT_TRUE(action.GetJolietFS());
  EXPECT_TRUE(action.GetFailIfFilesMissing());
  EXPECT_TRUE(action.GetIncludeHiddenFiles());
  action.SetISOFile("x.iso");
  EXPECT_EQ(action.GetFormattedDescription(), "Create ISO Image [ x.iso ]");
}

TEST_F(CreateISOActionTest, TheImageHoldsTheVolumeTheJolietNamesAndTheSelectionsTree) {
  if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  ASSERT_TRUE(NewAction()->Run()) << Log();
  EXPECT_EQ(context_->Messages().back(), "Success: ISO file writtten.");
  EXPECT_EQ(std::filesystem::file_size(Iso()) % 2048, 0u);
  const std::string listing = Listing();
  EXPECT_NE(listing.find("Volume id    : 'TEST'"), std::string::npos) << listing;
  EXPECT_NE(listing.find("'/Src/Sub Folder/Mixed Case Name.txt'"), std::string::npos) << listing;
  EXPECT_NE(listing.find("'/Src/a.txt'"), std::string::npos) << listing;
  EXPECT_NE(listing.find("'/readme.txt'"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("skip.bin"), std::string::npos) << listing;
  EXPECT_EQ(Shell("xorriso -osirrox on -indev '" + Iso() + "' -extract /Src/a.txt '" + (folder_ / "back.txt") +
                  "' >/dev/null; cat '" + (folder_ / "back.txt") + "'"),
            "alpha");
}

TEST_F(CreateISOActionTest, ABootImageMakesANoEmulationEntryWhoseFileIsInNoFolder) {
  if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  auto action = NewAction();
  action->SetBootImage(File("loader.bin", std::string(2048, 'B')));
  ASSERT_TRUE(action->Run()) << Log();
  // The hidden boot file and catalog are no names of the tree: nothing to report.
  EXPECT_EQ(Log().find("Warning"), std::string::npos) << Log();
  const std::string report = Shell("xorriso -indev '" + Iso() + "' -report_el_torito plain");
  EXPECT_NE(report.find("El Torito boot img :   1  BIOS  y   none"), std::string::npos) << report;
  const std::string listing = Listing();
  EXPECT_EQ(listing.find("boot."), std::string::npos) << listing;
}

TEST_F(CreateISOActionTest, UDFAloneFailsAndJolietOffLeavesOnlyISO9660Names) {
  if (!HaveXorriso()) GTEST_SKIP() << "xorriso is not installed";
  auto action = NewAction();
  action->SetJolietFS(false);
  action->SetUDFFS(true);
  EXPECT_FALSE(action->Run());
  EXPECT_NE(Log().find("Error: UDF file systems cannot be created on this platform\n"), std::string::npos) << Log();
  EXPECT_FALSE(std::filesystem::exists(Iso()));
  action = NewAction();
  action->SetJolietFS(false);
  ASSERT_TRUE(action->Run()) << Log();
  // Without Rock Ridge a reader sees the ISO 9660 names, which the log reports where they
  // differ from the names given; with it, the names as given.
  const std::string plain = Shell("xorriso -read_fs norock -indev '" + Iso() + "' -find / -exec lsdl");
  EXPECT_EQ(plain.find("Mixed Case Name.txt"), std::string::npos) << plain;
  EXPECT_NE(plain.find("/README.TXT"), std::string::npos) << plain;
  EXPECT_NE(Log().find("Warning: Name changed in the image's ISO 9660 file system: \"\\Src\\Sub Folder\" is written as "
                       "\"SUB_FOLDER\""),
            std::string::npos)
      << Log();
  EXPECT_EQ(Log().find("readme.txt\" is written"), std::string::npos) << Log();
  EXPECT_NE(Listing().find("'/Src/Sub Folder/Mixed Case Name.txt'"), std::string::npos) << Listing();
}

TEST_F(CreateISOActionTest, AMissingFileFailsTheActionWhenAsked) {
  auto action = NewAction();
  TStringList lines;
  lines.Add("\"FILE\",\"\",\"" + (folder_ / "gone.txt") + "\",\"\",\"NO\",\"\\\",\"NO\"");
  action->SetFileListStr(lines);
  EXPECT_FALSE(action->Run());
  EXPECT_NE(Log().find("Error: Error: " + (folder_ / "gone.txt") + " does not exist"), std::string::npos) << Log();
  EXPECT_NE(Log().find("Error: Failed to create ISO."), std::string::npos);
}

// A large image made of zeros, so the write lasts long enough to be terminated in its middle.
TEST_F(CreateISOActionTest, TerminatingWhileWritingLeavesNoFileAndAnOlderISOUnchanged) {
  folder_.Write("out.iso", "older image");
  auto record = std::make_shared<testing::TImageRecord>();
  record->TotalBlocks = 1 << 20;  // 2 GiB
  auto action = NewAction();
  action->BuildParams().MakeImage = [record] { return std::make_unique<testing::TRecordingDiscImage>(record); };
  std::thread terminator([&] {
    ASSERT_TRUE(context_->WaitFor(TFakeActionContext::Call::Progress, 1, std::chrono::seconds(60)));
    action->TerminateAction();
  });
  EXPECT_FALSE(action->Run());
  terminator.join();
  EXPECT_EQ(context_->Messages().back(), "Error: Aborted") << Log();
  EXPECT_NE(Log().find("Information: Waiting to abort..."), std::string::npos);
  EXPECT_EQ(testing::TempFolder::Read(Iso()), "older image");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Dir())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"out.iso", "src"}));

  // The next run of the same action is not aborted by the last one's request.
  record->TotalBlocks = 16;
  EXPECT_TRUE(action->Run()) << Log();
  EXPECT_EQ(context_->Messages().back(), "Success: ISO file writtten.");
  EXPECT_EQ(std::filesystem::file_size(Iso()), 16u * 2048u);
}

TEST(CreateISOWritePercent, RoundsOverTheBlocksAndASingleBlockIsWhole) {
  EXPECT_EQ(WritePercent(0, 1), 100);
  EXPECT_EQ(WritePercent(0, 3), 0);
  EXPECT_EQ(WritePercent(1, 3), 50);
  EXPECT_EQ(WritePercent(2, 3), 100);
  EXPECT_EQ(WritePercent(1, 201), 1);
}

}  // namespace
}  // namespace quillon
