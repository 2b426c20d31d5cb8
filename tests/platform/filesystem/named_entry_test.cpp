#include "platform/filesystem/named_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/utils/temp_folder.h"
#include "platform/filesystem/file_system.h"
#include "platform/filesystem/root_stand_in.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

TEST(EntryPathTest, DropsTrailingDelimitersAndDotParts) {
  const struct {
    const char* path;
    const char* entry;
  } cases[] = {
      {"lnk", "lnk"},       {"lnk/", "lnk"},     {"lnk//", "lnk"},   {"lnk/.", "lnk"},     {"./lnk/", "./lnk"},
      {"lnk/./", "lnk"},    {"lnk//.//", "lnk"}, {"a/b/./.", "a/b"}, {"/", "/"},           {"//", "/"},
      {"/.", "/"},          {"/./", "/"},        {".", "."},         {"./", "."},          {"./.", "."},
      {"lnk/..", "lnk/.."}, {"/tmp/..", "/tmp/.."}, {"", ""},        {".hidden/", ".hidden"},
  };
  // Only trailing parts go: "./lnk/" keeps its leading dot, and "lnk/.." stays whole because
  // dropping ".." would name another entry. A path made only of delimiters and dots ends as "/" or
  // ".".
  for (const auto& c : cases) EXPECT_EQ(EntryPath(c.path), c.entry) << c.path;
}

// A tree beside a stand-in root: a folder, a link to it, a link to that link, and a link to the
// stand-in.
class NamedEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_ / "outside/sub");
    fs::create_directory_symlink(folder_ / "outside", folder_ / "lnk");
    // lnk2 points at the link lnk, not at the folder, so a check that follows one step too many
    // would miss it.
    fs::create_symlink(folder_ / "lnk", folder_ / "lnk2");
    fs::create_directory_symlink(root_.Path(), folder_ / "rootlink");
  }
  std::string At(const std::string& name) const { return folder_ / name; }

  testing::RootStandIn root_;
  testing::TempFolder folder_;
};

TEST_F(NamedEntryTest, AnySpellingOfALinkNamesTheLink) {
  for (const char* name : {"lnk", "lnk/", "lnk//", "lnk/.", "lnk2/", "lnk2/.", "rootlink/", "rootlink/."}) {
    EXPECT_TRUE(NamesLink(LocalFileSystem(), At(name))) << name;
  }
  // "lnk/sub" passes through a link but its last part is a real folder, so it names no link. A
  // missing entry answers false as well.
  for (const char* name : {"outside", "outside/", "outside/.", "lnk/sub", "lnk/sub/", "missing/"}) {
    EXPECT_FALSE(NamesLink(LocalFileSystem(), At(name))) << name;
  }
}

TEST_F(NamedEntryTest, TheRootIsKnownByIdentityWhateverTheSpelling) {
  const std::string& root = root_.Path();
  for (const std::string& path : {root, root + "/", root + "//", root + "/.", root + "/sub/..", At("rootlink/sub/..")}) {
    EXPECT_TRUE(IsRootFolder(path, root)) << path;
    EXPECT_TRUE(IsRootFolder(path)) << path;  // through the stand-in variable
  }
  // A link to the root is a link, in any spelling; other folders are no root.
  for (const std::string& path : {At("rootlink"), At("rootlink/"), At("rootlink//"), At("rootlink/."),
                                   root + "/sub", At("outside"), std::string(), At("missing")}) {
    EXPECT_FALSE(IsRootFolder(path, root)) << path;
    EXPECT_FALSE(IsRootFolder(path)) << path;
  }
  EXPECT_TRUE(root_.Intact());
}

// Only looked at, never touched.
TEST(RealRootTest, IsKnownInEverySpelling) {
  // A lone backslash counts as the root too, and "/.." does because the parent of the root is the
  // root.
  for (const char* path : {"/", "//", "/.", "/..", "/./", "\\", "/tmp/.."}) EXPECT_TRUE(IsRootFolder(path)) << path;
  for (const char* path : {"/tmp", "", "tmp"}) EXPECT_FALSE(IsRootFolder(path)) << path;
}

}  // namespace
}  // namespace quillon
