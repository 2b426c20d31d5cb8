/*
 * Checks the list that holds project objects, first on one thread, then with two threads competing
 * for one object. An object is found by name together with category, both compared without regard
 * to case, and acquiring it locks it for the calling thread until that thread has released it as
 * often as it took it. The last test reaches the same list through its automation interface, by
 * member number.
 */
#include "core/project/project_object_list_impl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "core/base/exception.h"
#include "core/base/variant.h"
#include "core/project/project_object_test_objects.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using testing::NewProjectObject;

TEST(ProjectObjectList, SameNameAndCategoryInAnyCaseIsListedOnce) {
  TKWProjectObjectList list;
  auto first = NewProjectObject("Data", "PropertySetObject");
  list.AddObject(first);
  // Differs from the first object in case alone, so it is dropped and the earlier one stays. The
  // next add shares the name but not the category and is kept, and the null is skipped: four adds,
  // two objects.
  list.AddObject(NewProjectObject("DATA", "propertysetobject"));
  list.AddObject(NewProjectObject("Data", "FileSetObject"));
  list.AddObject(nullptr);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetObjectByName("data", "PROPERTYSETOBJECT"), first);
  EXPECT_EQ(list.GetObjectByName("Data", "ListObject"), nullptr);
}

TEST(ProjectObjectList, DuplicatesNeedANameAndDeletingTakesTheMatchOnly) {
  TKWProjectObjectList list;
  list.AddObject(NewProjectObject("", "ListObject"));
  list.AddObject(NewProjectObject("Queue", "ListObject"));
  list.AddObject(NewProjectObject("Queue", "XMLObject"));
  // The unnamed object is in the list, yet an empty name does not count as a duplicate.
  EXPECT_FALSE(list.IsDuplicateObject("", "ListObject"));
  EXPECT_TRUE(list.IsDuplicateObject("queue", "listobject"));
  list.DeleteObject("QUEUE", "ListObject");
  list.DeleteObject("Missing", "ListObject");
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_NE(list.GetObjectByName("Queue", "XMLObject"), nullptr);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(ProjectObjectList, ResetReachesEveryObject) {
  TKWProjectObjectList list;
  auto a = NewProjectObject("A", "ListObject");
  auto b = NewProjectObject("B", "ListObject");
  list.AddObject(a);
  list.AddObject(b);
  list.ResetObjects();
  EXPECT_EQ(a->resets, 1);
  EXPECT_EQ(b->resets, 1);
}

TEST(ProjectObjectList, ASecondThreadWaitsForTheReleaseAndTheLockThenGoes) {
  TKWProjectObjectList list;
  auto queue = NewProjectObject("Queue", "ListObject");
  list.AddObject(queue);
  ASSERT_EQ(list.AquireObject("QUEUE", "listobject"), queue);
  // The holder takes it a second time without blocking, so two releases are needed before another
  // thread can have it.
  EXPECT_EQ(list.AquireObject("Queue", "ListObject"), queue);  // the holder again, at once

  // The future is declared after the list, so its destructor, which joins the thread, runs while
  // the list the lambda refers to still exists.
  auto other = std::async(std::launch::async, [&] {
    auto got = list.AquireObject("Queue", "ListObject");
    list.ReleaseObject(got);
    return got;
  });
  EXPECT_EQ(other.wait_for(50ms), std::future_status::timeout);
  list.ReleaseObject(queue);
  // One of two holds is still open. A slow thread would time out here as well, so the short wait
  // cannot fail by chance.
  EXPECT_EQ(other.wait_for(50ms), std::future_status::timeout);
  list.ReleaseObject(queue);
  // Thirty seconds is an upper limit; the wait ends as soon as the future is ready.
  ASSERT_EQ(other.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(other.get(), queue);
  EXPECT_FALSE(list.IsLocked(queue));
}

TEST(ProjectObjectList, ReleasingWhatWasNotTakenOrIsNotListedDoesNothing) {
  TKWProjectObjectList list;
  auto queue = NewProjectObject("Queue", "ListObject");
  list.AddObject(queue);
  EXPECT_EQ(list.AquireObject("Other", "ListObject"), nullptr);
  list.ReleaseObject(queue);
  list.ReleaseObject(NewProjectObject("Queue", "ListObject"));  // same name, another object
  list.ReleaseObject(nullptr);
  EXPECT_FALSE(list.IsLocked(queue));
}

TEST(ProjectObjectList, AnObjectDeletedWhileHeldIsStillGivenBack) {
  TKWProjectObjectList list;
  auto queue = NewProjectObject("Queue", "ListObject");
  list.AddObject(queue);
  list.AquireObject("Queue", "ListObject");
  // The lock has to outlast the list entry, or the release below could not clear it.
  list.DeleteObject("Queue", "ListObject");
  list.ReleaseObject(queue);
  EXPECT_FALSE(list.IsLocked(queue));
}

TEST(ProjectObjectList, ScriptsCountAndFindByNameInAnyCategory) {
  auto list = std::make_shared<TKWProjectObjectList>();
  auto files = NewProjectObject("Files", "FileSetObject");
  list->AddObject(files);
  std::vector<DISPID> ids;
  ASSERT_EQ(list->GetIDsOfNames({"Count"}, ids), S_OK);
  EXPECT_EQ(ids[0], 200);
  // The accessor spelling resolves to the same number as the property.
  ASSERT_EQ(list->GetIDsOfNames({"get_count"}, ids), S_OK);
  EXPECT_EQ(ids[0], 200);
  ASSERT_EQ(list->GetIDsOfNames({"FindObjectByName", "ProjectObjects"}, ids), S_OK);
  EXPECT_EQ(ids, (std::vector<DISPID>{201, 202}));
  EXPECT_EQ(list->GetIDsOfNames({"Items"}, ids), DISP_E_UNKNOWNNAME);

  TVariant result;
  ASSERT_EQ(list->Invoke(200, DISPATCH_PROPERTYGET, TDispParams{}, &result, nullptr), S_OK);
  EXPECT_EQ(result.ToInteger(), 1);
  TDispParams byName;
  byName.Args = {TVariant("FILES")};
  ASSERT_EQ(list->Invoke(201, DISPATCH_METHOD, byName, &result, nullptr), S_OK);
  EXPECT_EQ(result.ToDispatch(), files);

  TDispParams outside;
  // With one object listed, index 1 is just past the end. Invoke turns the failure into a result
  // code, while the direct call throws.
  outside.Args = {TVariant(1)};
  TExcepInfo error;
  EXPECT_EQ(list->Invoke(202, DISPATCH_METHOD, outside, &result, &error), DISP_E_EXCEPTION);
  EXPECT_THROW(list->ProjectObjects(1), EListError);
}

}  // namespace
}  // namespace quillon
