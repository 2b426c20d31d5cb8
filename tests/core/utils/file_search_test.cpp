/*
 * Checks searches for files by mask: SplitSearchPattern cuts a pattern into folder and mask, and
 * SearchPattern and SearchFolder append the sorted matches to a vector and return 0 or an error
 * code. Because results are appended, the tests clear the vector between successful searches.
 */
#include "core/utils/file_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::vector<TFileEntry>& entries) {
  std::vector<std::string> names;
  for (const TFileEntry& entry : entries) names.push_back(entry.Name);
  return names;
}

TEST(FileSearch, SplitsAPatternIntoFolderAndMask) {
  struct Row {
    const char* pattern;
    const char* folder;
    const char* mask;
  };
  // Backslashes come out as slashes, repeated separators collapse, and a pattern without a folder
  // means the current one. The root keeps its slash, as an empty folder would mean something else.
  for (const Row& row : {Row{"/data/*.txt", "/data", "*.txt"}, Row{"\\data\\in\\a?.c", "/data/in", "a?.c"},
                         Row{"*.txt", ".", "*.txt"}, Row{"/*", "/", "*"}, Row{"data//x", "data", "x"},
                         Row{"data/", "data", ""}}) {
    const TSearchPattern parts = SplitSearchPattern(row.pattern);
    EXPECT_EQ(parts.Folder, row.folder) << row.pattern;
    EXPECT_EQ(parts.Mask, row.mask) << row.pattern;
  }
}

TEST(FileSearch, ReturnsMatchesByNameIgnoringAsciiCaseThenByBytes) {
  testing::TempFolder folder;
  for (const char* name : {"b.txt", "B.txt", "_x.txt", "a.txt", "A.txt", "a.txt.bak", "A.TXT", "c"}) {
    folder.Write(name, name);
  }
  std::vector<TFileEntry> found;
  ASSERT_EQ(SearchPattern(LocalFileSystem(), folder / "*.txt", found), 0);
  // A.TXT is missing because the mask compares with case, although the sort ignores it. "_" comes
  // first because it lies below the lower-case letters but above the upper-case ones, so names are
  // folded to lower case for sorting.
  EXPECT_EQ(Names(found), (std::vector<std::string>{"_x.txt", "A.txt", "a.txt", "B.txt", "b.txt"}));
  EXPECT_EQ(found[1].Size, 5);
  found.clear();
  ASSERT_EQ(SearchFolder(LocalFileSystem(), folder.Path(), "*.*", found), 0);
  // "*.*" also finds "c", which has no dot.
  EXPECT_EQ(Names(found), (std::vector<std::string>{"_x.txt", "A.TXT", "A.txt", "a.txt", "a.txt.bak", "B.txt",
                                                    "b.txt", "c"}));
  found.clear();
  EXPECT_EQ(SearchPattern(LocalFileSystem(), folder / "missing/*.*", found), kErrorFileNotFound);
  // "c" is a file used as a folder, which has its own error code, apart from that of a missing
  // folder.
  EXPECT_EQ(SearchPattern(LocalFileSystem(), folder / "c/*.*", found), kErrorPathNotFound);
  EXPECT_TRUE(found.empty());
}

TEST(FileSearch, ALinkToAFileStandsForItAndALinkToAFolderIsMarked) {
  testing::TempFolder folder;
  folder.Write("target.txt", "twelve bytes");
  fs::create_directory(folder / "sub");
  fs::create_symlink("target.txt", folder / "link.txt");
  fs::create_directory_symlink("sub", folder / "link-sub");
  std::vector<TFileEntry> found;
  ASSERT_EQ(SearchPattern(LocalFileSystem(), folder / "link*", found), 0);
  ASSERT_EQ(Names(found), (std::vector<std::string>{"link-sub", "link.txt"}));
  EXPECT_EQ(found[0].Kind, TEntryKind::Directory);
  EXPECT_TRUE(found[0].IsLink);
  EXPECT_EQ(found[1].Kind, TEntryKind::File);
  // The size of the target's content; the link's own size would be 10, the length of the path
  // "target.txt".
  EXPECT_EQ(found[1].Size, 12);
  EXPECT_EQ(found[1].Attributes, file_attributes::kSymLink);
}

}  // namespace
}  // namespace quillon
