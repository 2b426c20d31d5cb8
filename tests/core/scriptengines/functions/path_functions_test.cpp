/*
 * These tests pin down how the script path functions split, change and expand file names,
 * accepting both slash directions and answering with forward slashes. The splitting cases are a
 * table run through one parameterised test; the rest are direct calls, the last group using a real
 * temporary folder.
 */
#include "core/scriptengines/functions/path_functions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quillon {
namespace {

// One input and the four parts expected from it.
struct PathCase {
  const char* fileName;
  const char* path;
  const char* name;
  const char* drive;
  const char* ext;
};

class ScriptPathFunctions : public ::testing::TestWithParam<PathCase> {};

TEST_P(ScriptPathFunctions, SplitTheName) {
  const PathCase& c = GetParam();
  EXPECT_EQ(ScriptExtractFilePath(c.fileName), c.path);
  EXPECT_EQ(ScriptExtractFileName(c.fileName), c.name);
  EXPECT_EQ(ScriptExtractFileDrive(c.fileName), c.drive);
  EXPECT_EQ(ScriptExtractFileExt(c.fileName), c.ext);
}

// Only the last dot of the last path part starts an extension, so "b.tar.gz" gives ".gz" and
// "a.dir/noext" gives none. "C:d.ini" has no slash, so its path ends at the colon. A network drive
// needs server and share, hence none for "//server".
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptPathFunctions,
    ::testing::Values(PathCase{"/home/u/a.txt", "/home/u/", "a.txt", "", ".txt"},
                      PathCase{"dir\\sub\\b.tar.gz", "dir/sub/", "b.tar.gz", "", ".gz"},
                      PathCase{"C:\\work\\c", "C:/work/", "c", "C:", ""},
                      PathCase{"C:d.ini", "C:", "d.ini", "C:", ".ini"},
                      PathCase{"\\\\server\\share\\f.x", "//server/share/", "f.x", "//server/share", ".x"},
                      PathCase{"//server", "//", "server", "", ""},
                      PathCase{"a.dir/noext", "a.dir/", "noext", "", ""},
                      PathCase{"", "", "", "", ""}));

TEST(ScriptPathFunctions, ExtensionsAndDelimiters) {
  EXPECT_EQ(ScriptChangeFileExt("a/b.txt", ".ini"), "a/b.ini");
  EXPECT_EQ(ScriptChangeFileExt("a.d/b", ".ini"), "a.d/b.ini");
  EXPECT_EQ(ScriptIncludeTrailingPathDelimiter("a\\b"), "a/b/");
  EXPECT_EQ(ScriptIncludeTrailingPathDelimiter("a/b/"), "a/b/");
  EXPECT_EQ(ScriptExcludeTrailingPathDelimiter("a/b\\"), "a/b");
  EXPECT_EQ(ScriptExcludeTrailingPathDelimiter("a/b"), "a/b");
}

TEST(ScriptPathFunctions, CurrentFolderAndFiles) {
  // The current folder belongs to the whole process, so it is remembered here and restored before
  // the temporary folder is removed.
  const std::string before = ScriptGetCurrentDir();
  const auto folder = std::filesystem::temp_directory_path() / "quillon_script_paths";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "f.txt") << "x";
  ASSERT_TRUE(ScriptSetCurrentDir(folder.string()));
  // The temporary path may contain symbolic links, so the expected side is canonical. The folder
  // "sub" need not exist for ".." to cancel it.
  EXPECT_EQ(ScriptExpandFileName("sub\\..\\f.txt"), (std::filesystem::canonical(folder) / "f.txt").string());
  EXPECT_TRUE(ScriptFileExists("f.txt"));
  EXPECT_FALSE(ScriptFileExists(folder.string()));
  EXPECT_FALSE(ScriptSetCurrentDir("/nonexistent/quillon"));
  ASSERT_TRUE(ScriptSetCurrentDir(before));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quillon
