/*
 * Checks a string list whose lines can each own an interface reference. Weak pointers show when a
 * reference is released, and TObserver shows what state the list is in at that moment. The
 * remaining tests cover lookup by object identity, tolerant deletion and the text operations
 * passed on to the inner list.
 */
#include "core/base/interfaced_string_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/base/exception.h"

namespace quillon {
namespace {

class IItem : public virtual IInterface {
 public:
  // Supports looks an interface up by this ID, so it must differ from other interfaces' IDs.
  [[maybe_unused]] static constexpr std::string_view IID = "{3B1C7E2D-9A4F-4E6B-8D2C-5F1A0B9E7C36}";
  virtual int Id() const = 0;
};

class TItem : public IItem {
 public:
  explicit TItem(int id) : id_(id) {}
  int Id() const override { return id_; }

 private:
  int id_;
};

std::shared_ptr<IInterface> Item(int id) { return std::make_shared<TItem>(id); }

// The line must hold an IItem, as the result of Supports is dereferenced unchecked.
int IdAt(const IInterfacedStringList& list, int index) { return Supports<IItem>(list.GetObject(index))->Id(); }

TEST(InterfacedStringList, KeepsReferencesUntilTheirLineGoes) {
  auto list = std::make_shared<TInterfacedStringList>();
  auto first = Item(1), second = Item(2), third = Item(3), replacement = Item(4);
  // Weak pointers observe without owning. Each item is then moved into the list, leaving the list
  // as its sole owner.
  std::weak_ptr<IInterface> watch[] = {first, second, third, replacement};
  list->AddObject("one", std::move(first));
  list->AddObject("two", std::move(second));
  list->InsertObject(0, "three", std::move(third));
  for (auto& w : watch) EXPECT_FALSE(w.expired());

  // The insertion at 0 made the order three, one, two, so index 1 is "one".
  list->Delete(1);  // "one"
  EXPECT_TRUE(watch[0].expired());
  list->SetObject(0, std::move(replacement));  // "three" now holds 4
  EXPECT_TRUE(watch[2].expired());
  EXPECT_EQ(IdAt(*list, 0), 4);
  list->Clear();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_TRUE(watch[1].expired());
  EXPECT_TRUE(watch[3].expired());

  auto last = Item(5);
  std::weak_ptr<IInterface> watchLast = last;
  list->AddObject("five", std::move(last));
  // Destroying the list must release its references too, without a Clear first.
  list.reset();
  EXPECT_TRUE(watchLast.expired());
}

TEST(InterfacedStringList, RemoveAndIndexOfObjectCompareTheReference) {
  TInterfacedStringList list;
  auto a = Item(7), b = Item(7);  // equal content, different objects
  list.Add("plain");
  list.AddObject("a", a);
  list.AddObject("b", b);
  list.AddObject("a again", a);

  EXPECT_EQ(list.IndexOfObject(b), 2);
  EXPECT_EQ(list.IndexOfObject(std::shared_ptr<IInterface>(a)), 1);
  // A new item with the same number is still a different object, so it is not found.
  EXPECT_EQ(list.IndexOfObject(Item(7)), -1);
  EXPECT_EQ(list.IndexOfObject(nullptr), -1);  // not the line without an object

  list.Remove(a);  // only the first line holding it
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetString(1), "b");
  EXPECT_EQ(list.GetString(2), "a again");
  // Removing an unknown object or null changes nothing, and the line "plain", which has no object,
  // survives.
  list.Remove(Item(7));
  list.Remove(nullptr);
  EXPECT_EQ(list.GetCount(), 3);
}

TEST(InterfacedStringList, DeleteIgnoresIndexesOutsideTheList) {
  TInterfacedStringList list;
  list.Add("x");
  list.Add("y");
  // Covers below the range, exactly one past the end, and far beyond.
  for (int bad : {-1, 2, 100}) {
    SCOPED_TRACE(bad);
    list.Delete(bad);
    EXPECT_EQ(list.GetCount(), 2);
  }
  // The other operations keep the string list's checks.
  EXPECT_THROW(list.GetObject(2), EListError);
}

TEST(InterfacedStringList, ForwardsTextOperationsToAnUnsortedCaseInsensitiveList) {
  TInterfacedStringList list;
  EXPECT_EQ(list.GetDuplicates(), TDuplicates::dupAccept);
  list.SetText("Charlie\nalpha\nBravo=2\nalpha\n");
  EXPECT_EQ(list.GetCount(), 4);  // unsorted, duplicates kept
  EXPECT_EQ(list.IndexOf("ALPHA"), 1);
  EXPECT_EQ(list.IndexOfName("bravo"), 2);
  list.Exchange(0, 1);
  list.Move(0, 3);
  EXPECT_EQ(list.GetText(), "Charlie\nBravo=2\nalpha\nalpha\n");
  list.Insert(0, "delta");
  list.SetString(0, "Delta");
  list.Sort();
  EXPECT_EQ(list.GetText(), "alpha\nalpha\nBravo=2\nCharlie\nDelta\n");
  int index = -1;
  // Find relies on the order made by Sort just above, where Charlie follows two alphas and Bravo
  // at index 3.
  EXPECT_TRUE(list.Find("CHARLIE", index));
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(list.Find("echo", index));
}

// An object that looks at the list while it is being released from it.
class TObserver : public IInterface {
 public:
  TObserver(const IInterfacedStringList& list, std::vector<int>& seen) : list_(list), seen_(seen) {}
  // Records the count at the moment of release. Both references must therefore outlive the
  // observer.
  ~TObserver() override { seen_.push_back(list_.GetCount()); }

 private:
  const IInterfacedStringList& list_;
  std::vector<int>& seen_;
};

TEST(InterfacedStringList, ReleasesReferencesOnlyOnceTheListIsConsistent) {
  // Declared before the list so that it is destroyed after it, as observers still held would write
  // here.
  std::vector<int> seen;
  TInterfacedStringList list;
  list.AddObject("a", std::make_shared<TObserver>(list, seen));
  list.AddObject("b", std::make_shared<TObserver>(list, seen));
  list.AddObject("c", std::make_shared<TObserver>(list, seen));
  list.Delete(0);
  list.Clear();
  // Delete takes the line out before releasing its object, which sees 2 left. Clear empties the
  // list first, so both remaining observers see 0 rather than a partly cleared list.
  EXPECT_EQ(seen, (std::vector<int>{2, 0, 0}));
}

}  // namespace
}  // namespace quillon
