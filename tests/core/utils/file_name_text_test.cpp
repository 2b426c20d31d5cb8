/*
 * Checks the functions that split a file name into path, name, drive and extension, or replace the
 * extension, as pure text work with no file behind it. One parameterized test runs them all on
 * each row of a table.
 */
#include "core/utils/file_name_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

struct NameCase {
  std::string name, path, file, drive, ext, changed;  // changed: the extension made ".o"
};

class FileNameText : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameText, SplitsInTheTextsOwnSeparators) {
  const NameCase& c = GetParam();
  EXPECT_EQ(ExtractFilePath(c.name), c.path);
  EXPECT_EQ(ExtractFileName(c.name), c.file);
  EXPECT_EQ(ExtractFileDrive(c.name), c.drive);
  EXPECT_EQ(ExtractFileExt(c.name), c.ext);
  EXPECT_EQ(ChangeFileExt(c.name, ".o"), c.changed);
}

// Only a single letter before a colon makes a drive, so "ab:c.d" is all file name. In
// "//srv/share" the last part belongs to both the drive and the file name. A dot in a folder, as
// in "a.b\c", starts no extension, and ChangeFileExt then appends one.
INSTANTIATE_TEST_SUITE_P(
    Table, FileNameText,
    ::testing::Values(NameCase{"/srv/a/f.txt", "/srv/a/", "f.txt", "", ".txt", "/srv/a/f.o"},
                      NameCase{"C:\\dir\\f.txt", "C:\\dir\\", "f.txt", "C:", ".txt", "C:\\dir\\f.o"},
                      NameCase{"C:f", "C:", "f", "C:", "", "C:f.o"},
                      NameCase{"\\\\srv\\share\\d\\f", "\\\\srv\\share\\d\\", "f", "\\\\srv\\share", "", "\\\\srv\\share\\d\\f.o"},
                      NameCase{"//srv/share", "//srv/", "share", "//srv/share", "", "//srv/share.o"},
                      NameCase{"a.b\\c", "a.b\\", "c", "", "", "a.b\\c.o"},
                      NameCase{"ab:c.d", "", "ab:c.d", "", ".d", "ab:c.o"},
                      NameCase{"", "", "", "", "", ".o"}));

}  // namespace
}  // namespace quillon
