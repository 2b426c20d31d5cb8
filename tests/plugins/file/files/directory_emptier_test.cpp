// Emptying a tree of many files ends at exactly the entry where a read-only file or a stop
// comes: what the walk took before it is gone, the rest is there as it was.
#include "plugins/file/files/directory_emptier.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/shown_name.h"
#include "core/utils/temp_folder.h"
#include "platform/filesystem/file_system.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

struct EndCase {
  const char* name;
  const char* readOnly;  // a file made read-only, or nullptr
  int stopAt;            // the entry, counted from 1 in the walk's order, before which a stop comes; 0: none
  int kept;              // the files still there after, counted from the end of the walk's order
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

// Files f000..f299 with the folder f100s after f100, itself holding s000..s199: the walk takes
// f000..f100, then f100s (one entry) with s000..s199, then f101..f299.
class EmptyingEnds : public ::testing::TestWithParam<EndCase> {
 protected:
  void SetUp() override {
    fs::create_directory(folder_ / "tree");
    fs::create_directory(folder_ / "tree/f100s");
    for (int i = 0; i < 300; ++i) walk_.push_back(Make("tree", 'f', i));
    const auto after = walk_.begin() + 101;
    std::vector<std::string> inner;
    for (int i = 0; i < 200; ++i) inner.push_back(Make("tree/f100s", 's', i));
    walk_.insert(after, inner.begin(), inner.end());
  }

  std::string Make(const std::string& in, char letter, int number) {
    char name[8];
    std::snprintf(name, sizeof name, "%c%03d", letter, number);
    return folder_.Write(in + "/" + name, name);
  }

  testing::TempFolder folder_;
  std::vector<std::string> walk_;  // the files, in the walk's order
};

TEST_P(EmptyingEnds, AtExactlyItsEntry) {
  const EndCase& c = GetParam();
  if (c.readOnly != nullptr) fs::permissions(folder_ / c.readOnly, fs::perms::owner_read);
  int asked = 0;
  TDirectoryEmptier::TRules rules;
  rules.ReadOnlySwitch = "DeleteReadOnly";
  rules.Stopped = [&] { return ++asked == c.stopAt; };
  TDirectoryEmptier emptier(LocalFileSystem(), [](const std::string&, TStatusTag) {}, [](auto) {}, rules);
  try {
    emptier.Empty(folder_ / "tree");
    ADD_FAILURE() << "the emptying went through";
  } catch (const EEmptyingStopped& stopped) {
    EXPECT_NE(c.stopAt, 0) << stopped.what();
  } catch (const Exception& failed) {
    ASSERT_NE(c.readOnly, nullptr) << failed.what();
    EXPECT_EQ(std::string(failed.what()), "Error deleting file : [" + ShownName(folder_ / c.readOnly) +
                                              "] \r\nPermission denied: the file is read-only and DeleteReadOnly "
                                              "is not set");
  }
  const size_t gone = walk_.size() - size_t(c.kept);
  for (size_t i = 0; i < walk_.size(); ++i) EXPECT_EQ(fs::exists(walk_[i]), i >= gone) << walk_[i];
  // The subfolder goes once the last of its files has.
  EXPECT_EQ(fs::is_directory(folder_ / "tree/f100s"), gone <= 300);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyingEnds,
    ::testing::Values(EndCase{"ReadOnlyFirst", "tree/f000", 0, 500}, EndCase{"ReadOnlyDeep", "tree/f250", 0, 50},
                      EndCase{"ReadOnlyLast", "tree/f299", 0, 1},
                      EndCase{"ReadOnlyInTheSubfolder", "tree/f100s/s150", 0, 500 - 251},
                      EndCase{"StopMidFolder", nullptr, 51, 500 - 50},
                      // The 102nd entry is the subfolder itself; the stop comes before the walk enters it.
                      EndCase{"StopAtTheSubfolder", nullptr, 102, 500 - 101},
                      EndCase{"StopInTheSubfolder", nullptr, 150, 500 - 148}));

}  // namespace
}  // namespace quillon
