// The image builder over a recording image and real folders: where files land, how missing
// files and duplicate names are reported, and the size checks at the end.
#include "plugins/cdburner/image_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/utils/temp_folder.h"
#include "recording_disc_image.h"

namespace quillon {
namespace {

// Stands in for the action that asks for the build. Each message is stored as its tag's name, a
// colon and the text, so the expected lines in the tests start with "Error: ", "Warning: " or
// "Information: ".
class TRecordingHost final : public IDiscBuildHost {
 public:
  void SendMessage(const std::string& text, TStatusTag tag) override {
    Messages.push_back(EnumInfo<TStatusTag>().NameOf(int(tag)) + ": " + text);
  }
  void SendProgress(const std::string&, int32_t) override {}
  // Succeeds with the value unchanged, so paths in the tests are taken literally.
  bool TryExpandExpression(const std::string&, const std::string& value, std::string& result, bool) override {
    result = value;
    return true;
  }
  bool Logged(const std::string& line) const {
    return std::find(Messages.begin(), Messages.end(), line) != Messages.end();
  }
  std::vector<std::string> Messages;
};

// Holds the build parameters and the record that the image writes its calls to. The builder
// receives the image as a unique_ptr, so the record is shared and kept here, where it can still be
// read after the image is gone. It also gathers the calls of successive builds in one test.
class ImageBuilderTest : public ::testing::Test {
 protected:
  ImageBuilderTest() {
    params_.Action = &host_;
    params_.FileSystems = 3;
    params_.MakeImage = [this] { return std::make_unique<testing::TRecordingDiscImage>(record_); };
  }
  std::string File(const std::string& relative, const std::string& text = "x") {
    const std::string path = folder_ / relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    folder_.Write(relative, text);
    return path;
  }
  // Builds one selection row of seven quoted fields: type, an empty field, path, pattern, recurse,
  // destination and regular expression, with the two flags as YES or NO. Quotes inside a value are
  // not escaped, so the arguments must not contain them.
  static std::string Line(const std::string& type, const std::string& path, const std::string& pattern,
                          bool recurse, const std::string& destination, bool regExpr) {
    return "\"" + type + "\",\"\",\"" + path + "\",\"" + pattern + "\",\"" + (recurse ? "YES" : "NO") + "\",\"" +
           destination + "\",\"" + (regExpr ? "YES" : "NO") + "\"";
  }
  // Counts calls that match in full, whereas Called accepts a prefix, which suits checks that no
  // such call was made at all.
  int CountCalls(const std::string& call) const {
    return int(std::count(record_->Calls.begin(), record_->Calls.end(), call));
  }
  bool Called(const std::string& prefix) const {
    return std::any_of(record_->Calls.begin(), record_->Calls.end(),
                       [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  }
  std::string Log() const {
    std::string text;
    for (const auto& line : host_.Messages) text += line + "\n";
    return text;
  }

  testing::TempFolder folder_;
  TRecordingHost host_;
  std::shared_ptr<testing::TImageRecord> record_ = std::make_shared<testing::TImageRecord>();
  TCreateFileSystemParams params_;
};

TEST_F(ImageBuilderTest, AnEmptyListFailsAtOnce) {
  EXPECT_FALSE(CreateMediaFileSystem(params_));
  EXPECT_EQ(host_.Messages, std::vector<std::string>{"Error: No files selected to burn!"});
}

TEST_F(ImageBuilderTest, AnImageForAFileTakesTheDiskDefaultsThenDropsTheLimit) {
  params_.FileList.Add(Line("FILE", File("a.txt"), "", false, "\\", false));
  params_.VolumeName = "VOL";
  ASSERT_TRUE(CreateMediaFileSystem(params_)) << Log();
  // The order counts: the defaults for media type 12 come first and the free block count is set to
  // 0 after them, so that the defaults cannot bring the limit back. Volume name and file systems
  // follow.
  EXPECT_EQ(std::vector<std::string>(record_->Calls.begin(), record_->Calls.begin() + 4),
            (std::vector<std::string>{"media 12", "free 0", "volume VOL", "systems 3"}));
  EXPECT_TRUE(params_.DataStream);
  EXPECT_EQ(params_.TotalBlocks, 1u);
}

// A block count reported by the image, whether the limit is enforced, and the result and last
// message this must lead to.
struct SizeCase {
  const char* name;
  uint32_t blocks;
  bool limit;
  bool passes;
  const char* message;
};

class ImageSizeTest : public ImageBuilderTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ImageSizeTest, IsReportedAndCheckedAgainstTheLimit) {
  params_.FileList.Add(Line("FILE", File("a.txt"), "", false, "\\", false));
  // With blocks of one byte the block count is the size in bytes, which lets the cases sit exactly
  // on the megabyte boundary and one byte past it.
  record_->BlockSize = 1;
  record_->TotalBlocks = GetParam().blocks;
  params_.FailIfImageTooBig = GetParam().limit;
  params_.MaxImageSize = 1;
  EXPECT_EQ(CreateMediaFileSystem(params_), GetParam().passes);
  EXPECT_EQ(host_.Messages.back(), GetParam().message);
}

// At 1048576 bytes the size is told as 1024KB and still fits a limit of 1MB. One byte more is told
// as 1MB, rounded down, yet exceeds the limit: the comparison uses bytes, so the failure reads
// "1MB - Max set at 1MB". Without the limit the same size passes.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageSizeTest,
    ::testing::Values(SizeCase{"OneMegabyte", 1048576, true, true, "Information: Image Size is : 1024KB"},
                      SizeCase{"OneByteMore", 1048577, false, true, "Information: Image Size is : 1MB"},
                      SizeCase{"OneByteMoreWithLimit", 1048577, true, false,
                               "Error: Image Size is too big : 1MB - Max set at 1MB"}),
    [](const auto& info) { return std::string(info.param.name); });

// In file set mode the list holds plain paths instead of quoted rows. A file below the base keeps
// just the part after it, so Base/Sub/a.txt lands at \Sub\a.txt; a file elsewhere keeps its whole
// folder path, with backslashes as separators.
TEST_F(ImageBuilderTest, FileSetFilesLandBelowTheBaseAndOthersUnderTheirFullPath) {
  const std::string inside = File("Base/Sub/a.txt");
  const std::string outside = File("Other/b.txt");
  params_.UseFileSet = true;
  params_.FileSetBaseDir = folder_ / "Base/";
  params_.FileList.Add(inside);
  params_.FileList.Add(outside);
  ASSERT_TRUE(CreateMediaFileSystem(params_)) << Log();
  EXPECT_EQ(CountCalls("file \\Sub\\a.txt " + inside), 1);
  std::string outsideFolder = folder_.Path() + "/Other";
  std::replace(outsideFolder.begin(), outsideFolder.end(), '/', '\\');
  EXPECT_EQ(CountCalls("file " + outsideFolder + "\\b.txt " + outside), 1) << ::testing::PrintToString(record_->Calls);
}

// Matches from different subfolders all go straight into \Flat, so the two x.txt files collide.
// The first one stays, the second is reported as information and the build still succeeds. The
// expectations also fix the order of the walk: src/one is visited before src/two.
TEST_F(ImageBuilderTest, ARecursiveRegularExpressionPutsFilesFlatAndADuplicateNameIsOnlyInformation) {
  File("src/one/x.txt");
  File("src/two/x.txt");
  File("src/two/y.txt");
  params_.FileList.Add(Line("FOLDER", folder_ / "src", "^[xy]\\.txt$", true, "\\Flat", true));
  ASSERT_TRUE(CreateMediaFileSystem(params_)) << Log();
  EXPECT_EQ(CountCalls("dir \\Flat"), 1);
  EXPECT_EQ(CountCalls("file \\Flat\\x.txt " + (folder_ / "src/one/x.txt")), 1);
  EXPECT_EQ(CountCalls("file \\Flat\\y.txt " + (folder_ / "src/two/y.txt")), 1);
  const std::string second = folder_ / "src/two/x.txt";
  // Only the part up to the line break is compared; the detail that follows it is left open.
  const auto duplicate = std::find_if(host_.Messages.begin(), host_.Messages.end(), [&](const std::string& m) {
    return m.rfind("Information: Error adding file : " + second + " to : \\Flat\r\n", 0) == 0;
  });
  EXPECT_NE(duplicate, host_.Messages.end()) << Log();
}

// Unlike the regular expression case, a mask keeps the folders below the selected one:
// tree/deep/er/c.txt lands in \Src\deep\er. The second selection has the same destination, and the
// count of one shows that \Src is not created again for it.
TEST_F(ImageBuilderTest, AMaskSelectionReproducesItsSubfoldersAndTwoSelectionsShareAFolder) {
  File("tree/a.txt");
  File("tree/b.bin");
  File("tree/deep/er/c.txt");
  File("single.txt");
  params_.FileList.Add(Line("FOLDER", folder_ / "tree", "*.txt", true, "\\Src", false));
  params_.FileList.Add(Line("FILE", folder_ / "single.txt", "", false, "\\Src", false));
  ASSERT_TRUE(CreateMediaFileSystem(params_)) << Log();
  EXPECT_EQ(CountCalls("dir \\Src"), 1);
  EXPECT_EQ(CountCalls("dir \\Src\\deep\\er"), 1);
  EXPECT_EQ(CountCalls("file \\Src\\deep\\er\\c.txt " + (folder_ / "tree/deep/er/c.txt")), 1);
  EXPECT_EQ(CountCalls("file \\Src\\a.txt " + (folder_ / "tree/a.txt")), 1);
  EXPECT_FALSE(Called("file \\Src\\b.bin"));
  EXPECT_EQ(CountCalls("file \\Src\\single.txt " + (folder_ / "single.txt")), 1);
}

TEST_F(ImageBuilderTest, AMissingFileFailsOnlyWhenAsked) {
  const std::string missing = folder_ / "missing.txt";
  params_.FileList.Add(Line("FILE", missing, "", false, "\\", false));
  params_.FileList.Add(Line("FILE", File("here.txt"), "", false, "\\", false));
  params_.FailIfFilesMissing = true;
  EXPECT_FALSE(CreateMediaFileSystem(params_));
  // The first "Error: " is the tag added by the host, the second belongs to the message itself.
  // The warning further down doubles in the same way.
  EXPECT_TRUE(host_.Logged("Error: Error: " + missing + " does not exist")) << Log();
  // The missing file comes first in the list, and the failure keeps the existing one after it from
  // being added too.
  EXPECT_FALSE(Called("file "));

  host_.Messages.clear();
  params_.FailIfFilesMissing = false;
  EXPECT_TRUE(CreateMediaFileSystem(params_));
  EXPECT_TRUE(host_.Logged("Warning: Warning: " + missing + " does not exist")) << Log();
  EXPECT_TRUE(Called("file \\here.txt"));
}

// The first check compares the complete message list, so a boot file that cannot be opened has to
// end the build without a further message.
TEST_F(ImageBuilderTest, AMissingBootFileFailsWithTheSystemsText) {
  params_.FileList.Add(Line("FILE", File("a.txt"), "", false, "\\", false));
  params_.BootImageFile = folder_ / "no-boot.img";
  EXPECT_FALSE(CreateMediaFileSystem(params_));
  EXPECT_EQ(host_.Messages, (std::vector<std::string>{"Information: Opening boot image",
                                                        "Error: No such file or directory"}));
  host_.Messages.clear();
  params_.BootImageFile = File("boot.img");
  EXPECT_TRUE(CreateMediaFileSystem(params_));
  EXPECT_EQ(CountCalls("boot " + params_.BootImageFile + " Tessera"), 1);
}

// Mask 4 asks for UDF alone; nothing is left once it is dropped, so the build fails. Mask 6 also
// has bit 2, so the build goes on without UDF, and since ISO 9660 is always included the image is
// given 2 + 1 = 3.
TEST_F(ImageBuilderTest, UDFAloneFailsAndBesideAnotherFileSystemIsDroppedWithAWarning) {
  params_.FileList.Add(Line("FILE", File("a.txt"), "", false, "\\", false));
  params_.FileSystems = 4;
  EXPECT_FALSE(CreateMediaFileSystem(params_));
  EXPECT_TRUE(host_.Logged("Error: UDF file systems cannot be created on this platform")) << Log();
  params_.FileSystems = 6;
  EXPECT_TRUE(CreateMediaFileSystem(params_));
  EXPECT_TRUE(host_.Logged("Warning: UDF file systems cannot be created on this platform; the image has none"));
  EXPECT_EQ(CountCalls("systems 3"), 1);
}

// The flag is already up when the build starts. The build has to end with the abort text and leave
// DataStream empty, so that no caller can go on to use a result.
TEST_F(ImageBuilderTest, AnAbortBeforeTheResultFailsTheBuild) {
  params_.FileList.Add(Line("FILE", File("a.txt"), "", false, "\\", false));
  params_.Aborting = true;
  EXPECT_FALSE(CreateMediaFileSystem(params_));
  EXPECT_EQ(host_.Messages.back(), "Error: Aborting.");
  EXPECT_FALSE(params_.DataStream);
}

}  // namespace
}  // namespace quillon
