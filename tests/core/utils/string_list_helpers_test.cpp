/*
 * Checks helpers for string lists: lookup by entry or by name, adding only what is absent, freeing
 * a list with its objects, and sorted lists that ignore ASCII case. Freeing is observed from
 * outside, through objects that count how many of them are alive.
 */
#include "core/utils/string_list_helpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillon {
namespace {

// Raises the caller's counter when built and lowers it when destroyed. It holds a reference, so
// the counter must outlive each object.
class Counted : public IInterface {
 public:
  explicit Counted(int& alive) : alive_(alive) { ++alive_; }
  ~Counted() override { --alive_; }

 private:
  int& alive_;
};

TEST(TKWStringsHelperTest, ContainsAndEnsureInList) {
  TStringList list;
  list.Add("Alpha");
  list.Add("key=value");
  EXPECT_TRUE(TKWStringsHelper::Contains(list, "alpha"));  // the list's own comparison
  // Contains compares whole entries, while ContainsName looks at the part before the equals sign.
  // "Alpha" has none and so is no name.
  EXPECT_FALSE(TKWStringsHelper::Contains(list, "key"));
  EXPECT_TRUE(TKWStringsHelper::ContainsName(list, "KEY"));
  EXPECT_FALSE(TKWStringsHelper::ContainsName(list, "Alpha"));
  TKWStringsHelper::EnsureInList(list, "ALPHA");
  TKWStringsHelper::EnsureInList(list, "beta");
  // "ALPHA" matched the entry "Alpha", so only "beta" was added to the two.
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list[2], "beta");
}

TEST(TKWStringsHelperTest, FreeObjectsAndNilReleasesEverything) {
  int alive = 0;
  auto list = std::make_unique<TStringList>();
  // The test keeps no pointer of its own, so the objects live only as long as the list holds them.
  list->AddObject("a", std::make_shared<Counted>(alive));
  list->AddObject("b", std::make_shared<Counted>(alive));
  list->Add("c");
  EXPECT_EQ(alive, 2);
  TKWStringsHelper::FreeObjectsAndNil(list);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(list, nullptr);
  TKWStringsHelper::FreeObjectsAndNil(list);  // an empty pointer is fine
}

TEST(TKWStringListFastCompareTest, SortsWithAsciiFolding) {
  TKWStringListFastCompare list;
  list.Add("beta");
  list.Add("Alpha");
  list.Add("alpha2");
  list.Sort();
  EXPECT_EQ(list[0], "Alpha");
  EXPECT_EQ(list[1], "alpha2");
  EXPECT_EQ(list[2], "beta");
  // Lookup folds case as well, so "BETA" finds "beta" at its sorted place.
  EXPECT_EQ(list.IndexOf("BETA"), 2);
  EXPECT_TRUE(TKWStringListFastCompare::CreateSorted().Sorted());
  EXPECT_TRUE(TKWStringListHelper::CreateSorted().Sorted());
}

}  // namespace
}  // namespace quillon
