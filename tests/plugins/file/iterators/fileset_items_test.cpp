// A file set's entries seen from its base: paths below it, beside it and outside it, and the
// merge of a refreshed list into the items of a running loop.
#include "plugins/file/iterators/fileset_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

struct RelativeCase {
  const char* base;
  const char* file;
  const char* relative;
  bool below;
};

class RelativeItems : public ::testing::TestWithParam<RelativeCase> {};

TEST_P(RelativeItems, FollowTheFoldersNotTheText) {
  EXPECT_EQ(RelativeItemPath(GetParam().base, GetParam().file), GetParam().relative);
  std::string relative;
  EXPECT_EQ(PathBelowFolder(GetParam().base, GetParam().file, relative), GetParam().below);
  if (GetParam().below) EXPECT_EQ(relative, GetParam().relative);
}

INSTANTIATE_TEST_SUITE_P(Table, RelativeItems,
                         ::testing::Values(RelativeCase{"/s", "/s/a/b.txt", "a/b.txt", true},
                                           RelativeCase{"/s/", "/s/b.txt", "b.txt", true},
                                           RelativeCase{"/s", "/s2/b.txt", "../s2/b.txt", false},
                                           RelativeCase{"/data/s", "/data/t/u/c.txt", "../t/u/c.txt", false},
                                           RelativeCase{"/s", "/S/b.txt", "../S/b.txt", false},
                                           RelativeCase{"s/./", "./s//a/./b.txt", "a/b.txt", true},
                                           RelativeCase{"/s", "/s", "../s", false},
                                           RelativeCase{"/s/a", "/s", "../../s", false},
                                           RelativeCase{"s", "/s/b.txt", "b.txt", false},
                                           RelativeCase{"", "b.txt", "b.txt", false}));

TEST(MergeRefreshedItems, DropsGoneItemsNotYetIteratedAndAppendsNewOnesOnce) {
  std::vector<std::string> items{"/a", "/b", "/c", "/d"};
  // "/a" was iterated and has gone: it stays; "/c" has gone; "/E" is new; "/B" is "/b".
  const TItemMerge merge = MergeRefreshedItems(items, 1, {"/B", "/d", "/E", "/e"});
  EXPECT_EQ(items, (std::vector<std::string>{"/a", "/b", "/d", "/E"}));
  EXPECT_EQ(merge.removed, 1u);
  EXPECT_EQ(merge.added, 1u);
}

}  // namespace
}  // namespace quillon
