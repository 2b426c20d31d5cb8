/*
 * Checks the TPathUtils functions that resolve, shorten, classify and look up paths. Tables of
 * inputs and expected texts cover the functions that work on the path text, while the directory,
 * search and expansion tests create real folders under a TempFolder. Input may use either
 * separator and results use "/". CompressRelativePath and ExpandRelativePath treat paths that
 * leave the base differently, so a change to one should not be copied to the other without
 * checking both tables.
 */
#include "core/utils/path_utils.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

struct CompressCase {
  const char* base;
  const char* path;
  const char* expected;
};

class CompressRelativePathTest : public ::testing::TestWithParam<CompressCase> {};

TEST_P(CompressRelativePathTest, Resolves) {
  const CompressCase& c = GetParam();
  EXPECT_EQ(TPathUtils::CompressRelativePath(c.base, c.path), c.expected)
      << "base " << c.base << ", path " << c.path;
}

// For base /a and path b/./c/../d/, joining gives /a/b/./c/../d/; the dot drops out, the double
// dot removes c, and the closing slash stays, giving /a/b/d/. With an empty base a double dot at
// the first segment is simply dropped, so a/../b gives a/b and ../x gives x.
INSTANTIATE_TEST_SUITE_P(
    PathUtils, CompressRelativePathTest,
    ::testing::Values(
        // The resolved /a/c lies outside the base: the joined path comes back unresolved.
        CompressCase{"/a/b", "../c", "/a/b/../c"},
        CompressCase{"/a", "b/./c/../d/", "/a/b/d/"},
        CompressCase{"/a", "x", "/a/x"},
        CompressCase{"/a", "/a/x/../y", "/a/y"},
        // Rooted paths outside the base come back as they are; the comparison respects case.
        CompressCase{"/a", "/b/../c", "/b/../c"},
        CompressCase{"/a", "/A/x", "/A/x"},
        CompressCase{"/a", "", ""},
        // Without a base the first segment (root, drive, server) is never climbed over.
        CompressCase{"", "/../x", "/x"},
        CompressCase{"", "/a/b/..", "/a"},
        CompressCase{"", "/a/b/../", "/a/"},
        CompressCase{"", "/", "/"},
        CompressCase{"", "a/../b", "a/b"},
        CompressCase{"", "../x", "x"},
        CompressCase{"", "a//b/./c", "a/b/c"},
        CompressCase{"", ".", "."},
        CompressCase{"", "C:", "C:/"},
        CompressCase{"", "//srv/share/../x", "//srv/x"},
        // UNC bases: a path that leaves the base comes back joined, with its two slashes.
        CompressCase{"//srv/share", "x/../y", "//srv/share/y"},
        CompressCase{"//srv/share", "../../x", "//srv/share/../../x"},
        // Windows-form input: "\" is a separator, results use "/".
        CompressCase{"C:\\a\\b", "..\\c", "C:/a/b/../c"},
        CompressCase{"C:\\a", "b\\.\\c\\..\\d\\", "C:/a/b/d/"},
        CompressCase{"", "C:\\..\\x", "C:/x"},
        CompressCase{"", "\\\\srv\\share\\..\\x", "//srv/x"},
        CompressCase{"C:\\a", "D:\\b\\..\\c", "D:/b/../c"},
        CompressCase{"C:\\a", "c:\\a\\x", "c:/a/x"},
        CompressCase{"\\\\srv\\share", "\\x", "//srv/share/x"}));

TEST(PathUtils, CompressWithoutBaseIsTheOneArgumentForm) {
  EXPECT_EQ(TPathUtils::CompressRelativePath("/a/./b/../c"), "/a/c");
  EXPECT_EQ(TPathUtils::CompressRelativePath(""), "");
}

class ExpandRelativePathTest : public ::testing::Test {
 protected:
  // The bases used below must exist, because a missing base makes the expansion fall back to the
  // current folder.
  void SetUp() override { fs::create_directories(temp_ / "sub/deeper"); }
  TempFolder temp_;
};

TEST_F(ExpandRelativePathTest, ResolvesAgainstTheBaseFolder) {
  const std::string t = temp_.Path();
  const std::string cwd = fs::current_path().string();
  struct Case {
    std::string name;
    std::string base;
    std::string expected;
  };
  // Unlike CompressRelativePath, a result outside the base is still resolved: ../x in t/sub gives
  // t/x. Climbing also stops at a different place in a UNC path: here the share is kept, so
  // //srv/share/../../x gives //srv/share/x, while the other function turns //srv/share/../x into
  // //srv/x. Rooted names ignore the base, and an empty name stays empty.
  const Case cases[] = {
      {"x", t, t + "/x"},
      {"../x", t + "/sub", t + "/x"},
      {"..\\x", t + "/sub/deeper", t + "/sub/x"},  // Windows separators
      {"./a/./b/", t, t + "/a/b/"},
      {"x", t + "\\sub", t + "/sub/x"},
      {"/etc/./x/../passwd", t, "/etc/passwd"},
      {"/../../x", t, "/x"},
      {"C:\\a\\..\\b", t, "C:/b"},
      {"//srv/share/../../x", t, "//srv/share/x"},
      // A base that cannot become the current folder: the current folder is used.
      {"x", t + "/missing", cwd + "/x"},
      {"x", "", cwd + "/x"},
      {"", t, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TPathUtils::ExpandRelativePath(c.name, c.base), c.expected) << c.name << " in " << c.base;
  }
}

// The expansion never changes the current folder, so threads never see each other's base.
TEST_F(ExpandRelativePathTest, ManyThreadsAtOnce) {
  const std::string cwd = fs::current_path().string();
  // Eight threads share four bases, so two threads work on each base while others use different
  // ones. A base leaking between threads would show as a wrong prefix.
  std::vector<std::string> bases = {temp_.Path(), temp_ / "sub", temp_ / "sub/deeper", "/"};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      const std::string& base = bases[t % bases.size()];
      // The root base already is a slash, so it is left out here: thread 3 expects /f3, not //f3.
      const std::string expected = (base == "/" ? "" : base) + "/f" + std::to_string(t);
      for (int i = 0; i < 2000; ++i) {
        const std::string result = TPathUtils::ExpandRelativePath("x/../f" + std::to_string(t), base);
        if (result != expected) {
          // Report once and leave, so that a failing thread does not repeat the message for its
          // remaining rounds.
          ADD_FAILURE() << result << " != " << expected;
          return;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(fs::current_path().string(), cwd);
}

TEST(PathUtils, ExtractRelativePath) {
  struct Case {
    const char* path;
    const char* base;
    const char* expected;
  };
  // The base is cut off as a plain text prefix, so /a/b.txt less /a keeps its slash. A base found
  // further inside the path, as in /x/a/b, does not count. Separators are unified before the
  // comparison, which lets C:/a match C:\a\b.
  const Case cases[] = {
      {"/a/b.txt", "/a", "/b.txt"},  // no separator is trimmed
      {"/a/b.txt", "/a/", "b.txt"},
      {"/A/b", "/a", "/A/b"},        // file names compare with case, as the file system does
      {"/x/a/b", "/a", "/x/a/b"},
      {"/x", "", "/x"},
      {"C:\\a\\b.txt", "C:\\a\\", "b.txt"},
      {"C:\\a\\b", "C:/a", "/b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TPathUtils::ExtractRelativePath(c.path, c.base), c.expected) << c.path << " less " << c.base;
  }
}

TEST(PathUtils, GetParentDir) {
  struct Case {
    const char* folder;
    const char* expected;
  };
  // The results fit two steps: drop a closing separator, then cut after the last one left. So
  // /a/b/ becomes /a/b and then /a/. With no separator left the name itself comes back, as for b/,
  // and the root gives an empty string.
  const Case cases[] = {
      {"/a/b/", "/a/"}, {"/a/b", "/a/"}, {"b", "b"},       {"b/", "b"},
      {"/", ""},        {"/a", "/"},     {"C:\\a\\b", "C:/a/"}, {"//srv/share", "//srv/"},
  };
  for (const Case& c : cases) EXPECT_EQ(TPathUtils::GetParentDir(c.folder), c.expected) << c.folder;
}

TEST(PathUtils, RootedAndRelativeTests) {
  struct Case {
    const char* path;
    bool rooted;
    bool relative;
  };
  // The two answers are not opposites. A doubled separator makes a//b both rooted and relative,
  // and C:x is neither, since it has a drive but no separator after the colon. The underscore row
  // shows that a drive must be a letter.
  const Case cases[] = {
      {"/x", true, false},
      {"x", false, true},
      {"./x", false, true},
      {".\\x", false, true},
      {"a\\\\b", true, true},   // a doubled separator anywhere counts as rooted
      {"a//b", true, true},
      {"C:\\x", true, false},
      {"c:/x", true, false},
      {"C:x", false, false},    // a drive colon is never relative
      {"_:\\x", false, true},
      {"\\\\srv\\x", true, false},
      {"//srv/x", true, false},
      {"", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TPathUtils::IsPathRooted(c.path), c.rooted) << c.path;
    EXPECT_EQ(TPathUtils::IsRelativePath(c.path), c.relative) << c.path;
  }
}

TEST(PathUtils, DirectoryExists) {
  TempFolder temp;
  fs::create_directory(temp / "dir");
  temp.Write("file", "x");
  fs::create_directory_symlink(temp / "dir", temp / "link");
  // Longer than the 260 characters of the old Windows limit.
  std::string deep = temp.Path();
  while (deep.size() < 300) deep += "/0123456789abcdef";
  // Each pass adds 17 characters, so from a shorter start the path ends between 300 and 316
  // characters, while the single folder names stay short enough for common file systems.
  fs::create_directories(deep);

  EXPECT_TRUE(TPathUtils::DirectoryExists(temp / "dir"));
  EXPECT_TRUE(TPathUtils::DirectoryExists(temp / "dir/"));
  EXPECT_TRUE(TPathUtils::DirectoryExists(temp / "link"));
  EXPECT_TRUE(TPathUtils::DirectoryExists(deep));
  EXPECT_TRUE(TPathUtils::DirectoryExists(temp.Path() + "\\dir"));
  EXPECT_FALSE(TPathUtils::DirectoryExists(temp / "file"));
  EXPECT_FALSE(TPathUtils::DirectoryExists(temp / "missing"));
  EXPECT_FALSE(TPathUtils::DirectoryExists(""));
}

TEST(PathUtils, SearchPath) {
  TempFolder temp;
  fs::create_directories(temp / "bin");
  fs::create_directories(temp / "other/tool");  // a folder of the name is not a match
  temp.Write("bin/tool", "#!/bin/sh\n");
  std::string found;

  // The folder list may be split by a colon or, as in the second search, by a semicolon. Folders
  // that do not exist are passed over, and a closing backslash does not leave a doubled slash in
  // the result.
  EXPECT_TRUE(TPathUtils::SearchPath(temp / "other:" + temp / "bin", "tool", found));
  EXPECT_EQ(found, temp / "bin/tool");
  EXPECT_TRUE(TPathUtils::SearchPath(temp / "none;" + temp.Path() + "\\bin\\", "tool", found));
  EXPECT_EQ(found, temp / "bin/tool");
  // With an empty list a name that is already a full path is found as it stands.
  EXPECT_TRUE(TPathUtils::SearchPath("", temp / "bin/tool", found));
  EXPECT_EQ(found, temp / "bin/tool");
  EXPECT_FALSE(TPathUtils::SearchPath(temp / "bin", "missing", found));
  // A failed search clears the result, which still held the previous match.
  EXPECT_EQ(found, "");

  const char* oldPath = std::getenv("PATH");
  // Copied into a string before setenv runs, because the pointer from getenv may no longer be
  // valid once the variable changes. PATH belongs to the whole process, so it is put back for the
  // tests that follow.
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (temp / "bin").c_str(), 1);
  // For a bare name an empty list means the folders in PATH.
  EXPECT_TRUE(TPathUtils::SearchPath("", "tool", found));
  EXPECT_EQ(found, temp / "bin/tool");
  ::setenv("PATH", saved.c_str(), 1);
}

TEST(PathUtils, ShortPathIsThePathItself) {
  EXPECT_EQ(TPathUtils::GetShortPath("/a/long name/x.txt"), "/a/long name/x.txt");
}

}  // namespace
}  // namespace quillon
