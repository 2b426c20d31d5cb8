/*
 * Exercises a shared work list that runs as a queue or a stack, first on one thread and then with
 * several producers and consumers, and the services that find lists by type name. The list kind
 * decides where new items go in, while the item at position 0 is the next one out, so many checks
 * fill a list and empty it to see the order. The design service check puts a fake editor into a
 * process-wide slot, which the services consult on each call, and has to clear it again when done.
 */
#include "core/actions/lists/list_object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/lists/list_registry.h"
#include "core/base/exception.h"
#include "core/base/interfaced_string_list.h"
#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/serialization/fake_project_objects.h"
#include "core/serialization/project_object_list.h"

namespace quillon {
namespace {

std::shared_ptr<TKWListObject> MakeList(TKWListType kind, const std::string& name = "Jobs") {
  auto list = std::make_shared<TKWListObject>();
  list->SetName(name);
  list->SetListType(kind);
  return list;
}

// Empties the list in the order its items are handed out. The argument of Pop is a wait in
// seconds, not an index, so 0 takes an item at once or raises. The IsEmpty check is therefore
// enough only while no other thread takes from the same list.
std::vector<std::string> Drain(IKWList& list) {
  std::vector<std::string> items;
  while (!list.IsEmpty()) items.push_back(list.Pop(0));
  return items;
}

TEST(ListObject, KindDecidesTheOrderOfEveryWayIn) {
  struct Case {
    TKWListType kind;
    std::vector<std::string> pushed, added, inserted;
  };
  // Pushing a, b, c leaves a, b, c in the queue but c, b, a in the stack, where each push goes in
  // front of the one before. Drain leaves the list empty, so one object serves the three parts of
  // a case in turn.
  const Case cases[] = {
      {ltQueue, {"a", "b", "c"}, {"a", "", "b"}, {"x", "a", "b"}},
      {ltStack, {"c", "b", "a"}, {"b", "", "a"}, {"x", "b", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    auto list = MakeList(c.kind);
    for (const char* item : {"a", "", "b", "c"}) list->Push(std::string(item));  // empty is ignored
    EXPECT_EQ(Drain(*list), c.pushed);

    // The text splits at both \r\n and \n, which gives a, an empty item and b.
    list->AddListItems("a\r\n\nb");  // empty lines are items too
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(Drain(*list), c.added);

    TStringList lines;
    lines.SetText("a\r\n\r\nb");
    lines.Add("\r\n");  // neither empty entries nor bare line breaks go in
    // The four entries of lines shrink to a and b on the way in.
    list->Push(lines);
    list->Insert("x", 0);  // the next item taken
    // Has to be ignored like an empty push, or Drain would return an empty item ahead of x.
    list->Insert("", 0);
    EXPECT_EQ(Drain(*list), c.inserted);
  }
}

// The messages are compared exactly because they differ in small ways: the one from Peek has no
// full stop, the one from Pop(0) has. FAIL ends the test if a call returns instead of raising.
TEST(ListObject, EmptyListAndBadIndexRaiseTheirMessages) {
  auto list = MakeList(ltQueue);
  try {
    list->Peek();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No items in the list");
  }
  try {
    list->Pop(0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No items in the list.");
  }
  try {
    // Nobody pushes here, so the wait runs out and the message names its length.
    list->Pop(1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No items in the list. Timed out after 1 seconds.");
  }
  list->Push("a");
  // With one item in the list, the positions 0 and 1 are valid. Position 1 equals the count and
  // appends, while 2 and -1 raise and must leave the list as it was, which the final count of 2
  // confirms.
  EXPECT_THROW(list->Insert("b", 2), EListError);
  EXPECT_THROW(list->Insert("b", -1), EListError);
  list->Insert("b", 1);
  EXPECT_EQ(list->Peek(), "a");
  EXPECT_EQ(list->GetCount(), 2);
}

TEST(ListObject, WaitingPopTakesAnItemPushedMeanwhile) {
  auto list = MakeList(ltQueue);
  std::thread producer([&] {
    // The delay lets Pop begin its wait on an empty list. Its limit of 30 seconds is far longer,
    // so a slow machine does not turn this into a time-out.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    list->Push("late");
  });
  EXPECT_EQ(list->Pop(30), "late");
  // The thread uses the list by reference and has to end before the list goes away.
  producer.join();
}

TEST(ListObject, ItemsReadBackThroughTheirJoinedText) {
  auto list = MakeList(ltQueue);
  list->Push("one");
  // The items are read back from joined text, so an item with a line break inside returns as two
  // entries: two pushes give one, two and three. IndexOf then finds three regardless of case.
  list->Push("two\nthree");
  auto items = list->GetListItems();
  EXPECT_EQ(items->GetCount(), 3);
  EXPECT_EQ(items->GetString(1), "two");
  EXPECT_EQ(items->IndexOf("THREE"), 2);
  list->Reset();
  EXPECT_TRUE(list->IsEmpty());
  EXPECT_EQ(list->GetListItems()->GetCount(), 0);
}

TEST(ListObject, PublishesNameAndKindAsAProjectObject) {
  auto list = MakeList(ltStack, "Builds");
  EXPECT_EQ(list->Get_Category(), "ListObject");
  EXPECT_EQ(list->TypeName(), "BaseList");
  list->Set_Name("Renamed");
  EXPECT_EQ(list->Get_Name(), "Renamed");
  const TClassInfo& cls = TKWListObject::StaticClass();
  ASSERT_NE(cls.FindProperty("Name"), nullptr);
  ASSERT_NE(cls.FindProperty("ListType"), nullptr);
  EXPECT_EQ(cls.FindProperty("ListType")->TypeName(), "TKWListType");
}

// Producers and consumers on one list: every item comes out exactly once.
TEST(ListObject, ConcurrentProducersAndConsumersMoveEachItemOnce) {
  auto list = MakeList(ltQueue);
  constexpr int kProducers = 4, kPerProducer = 2500;
  std::atomic<int> taken{0};
  std::mutex seenLock;
  // A multiset keeps duplicates, so an item handed out twice stays visible: it must hold 4 * 2500
  // = 10000 entries, and the plain set built from it must be just as large.
  std::multiset<std::string> seen;
  std::vector<std::thread> threads;
  for (int p = 0; p < kProducers; ++p) {
    // The producer number is copied because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) list->Push(std::to_string(p) + ":" + std::to_string(i));
    });
  }
  for (int c = 0; c < 4; ++c) {
    threads.emplace_back([&] {
      // The counter goes up only after a successful Pop, so consumers carry on through moments
      // when the list is empty and stop once the full number has been taken.
      while (taken.load() < kProducers * kPerProducer) {
        try {
          std::string item = list->Pop(0);
          taken.fetch_add(1);
          std::lock_guard guard(seenLock);
          seen.insert(std::move(item));
        } catch (const Exception&) {
          std::this_thread::yield();
        }
      }
    });
  }
  // Once the threads have ended, seen can be read without its lock.
  for (auto& t : threads) t.join();
  EXPECT_EQ(seen.size(), size_t(kProducers * kPerProducer));
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), seen.size());
}

// Plays the editor: a query returns the edited objects whose category matches regardless of case,
// in the order they were given.
class FakeDesign : public IProjectObjectDesignService {
 public:
  std::vector<std::shared_ptr<IProjectObject>> edited;
  std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string&, const std::string&) override {
    return nullptr;
  }
  std::shared_ptr<IProjectObjectList> GetObjectList(const std::string& category) override {
    auto list = std::make_shared<testing::TFakeProjectObjects>();
    for (const auto& o : edited) {
      if (SameText(o->Get_Category(), category)) list->objects.push_back(o);
    }
    return list;
  }
};

// A list kind of its own, to show the type filter.
class TOtherList : public TKWListObject {
 public:
  // The category stays the inherited one, so this list passes the category query but not a filter
  // for BaseList.
  std::string TypeName() override { return "OtherList"; }
};

TEST(ListRegistry, DesignServicesFilterTheEditedListsByKind) {
  auto services = KWListDesignServices();
  EXPECT_EQ(services->GetLists("")->GetCount(), 0);  // no editor

  auto design = std::make_shared<FakeDesign>();
  design->edited = {MakeList(ltQueue, "First"), std::make_shared<TOtherList>(), MakeList(ltStack, "Second")};
  SetKWProjectObjectDesignServices(design);
  auto all = services->GetLists("");
  EXPECT_EQ(all->GetCount(), 3);
  // The filter takes several type names separated by commas and ignores case; the unknown name
  // adds nothing. Two of the three lists remain, so Second moves from index 2 to index 1, and
  // index 2 now gives null.
  auto base = services->GetLists("baselist, Unknown");
  ASSERT_EQ(base->GetCount(), 2);
  EXPECT_EQ(base->GetList(1)->GetName(), "Second");
  EXPECT_EQ(base->GetList(2), nullptr);
  EXPECT_EQ(base->FindListByName("SECOND"), base->GetList(1));
  EXPECT_EQ(base->FindListByName("Third"), nullptr);
  // The slot outlives this test, and the check without an editor relies on finding it empty.
  SetKWProjectObjectDesignServices(nullptr);
}

TEST(ListRegistry, KeepsTheFirstClassOfATypeName) {
  TKWListTypeRegistry registry;
  registry.RegisterListType(TKWListObject::StaticClass(), "BaseList");
  // The same name in other case, with a different class: the first registration stands and no
  // second entry appears.
  registry.RegisterListType(TObject::StaticClass(), "baselist");
  EXPECT_EQ(registry.FindListType("BASELIST"), &TKWListObject::StaticClass());
  EXPECT_EQ(registry.FindListType("Other"), nullptr);
  TStringList names;
  registry.GetListTypes(names);
  EXPECT_EQ(names.Count(), 1);
  // Fills the shared registry, which is separate from the local one above.
  RegisterListObjectTypes();
  EXPECT_EQ(KWListTypeRegistry()->FindListType("BaseList"), &TKWListObject::StaticClass());
}

}  // namespace
}  // namespace quillon
