/*
 * Checks how project object services look up, register and lock objects when a proxy's service
 * stands in front of a root project's. A lookup tries the service's own list and then the root's,
 * while registering, unregistering and the duplicate check stay with the own list. The later tests
 * cover the scoped guard, the automation numbers and the design service, which shows one category
 * of the project being edited.
 */
#include "core/project/project_object_service.h"

#include <gtest/gtest.h>

#include "core/project/fake_project.h"
#include "core/project/project_object_design_service.h"
#include "core/project/project_object_list_impl.h"
#include "core/project/project_object_test_objects.h"
#include "core/serialization/project_object_guard.h"

namespace quillon {
namespace {

using testing::NewProjectObject;

// A root project with its own list and service, and a proxy's service that falls back on it.
class ProjectObjectServiceTest : public ::testing::Test {
 protected:
  // The proxy was built with the root before the root had a service, so it has to ask the root for
  // that service at the time of a call.
  void SetUp() override {
    root_->SetProjectObjectService(rootService_);
    rootList_->AddObject(rootOnly_);
  }

  // Members are initialized in the order they are declared: the lists and the root must stay above
  // the services built from them.
  std::shared_ptr<TKWProjectObjectList> rootList_ = std::make_shared<TKWProjectObjectList>();
  std::shared_ptr<TKWProjectObjectServiceImpl> rootService_ =
      std::make_shared<TKWProjectObjectServiceImpl>(rootList_);
  std::shared_ptr<testing::FakeProject> root_ = std::make_shared<testing::FakeProject>("Root");
  std::shared_ptr<TKWProjectObjectList> ownList_ = std::make_shared<TKWProjectObjectList>();
  std::shared_ptr<TKWProjectObjectServiceImpl> proxy_ =
      std::make_shared<TKWProjectObjectServiceImpl>(ownList_, root_);
  std::shared_ptr<testing::TTestProjectObject> rootOnly_ = NewProjectObject("Shared", "FileSetObject");
};

TEST_F(ProjectObjectServiceTest, AProxySeesTheRootsObjectsButRegistersOnlyItsOwn) {
  EXPECT_EQ(proxy_->GetRegisteredObject("shared", "filesetobject"), rootOnly_);
  // The root already holds this name and category, but a duplicate is judged by the own list,
  // which is empty. That lets a proxy register an object that hides the root's.
  EXPECT_FALSE(proxy_->IsDuplicateObject("Shared", "FileSetObject"));
  EXPECT_EQ(proxy_->RootProject(), root_);

  auto own = NewProjectObject("Shared", "FileSetObject");
  proxy_->RegisterObject(own);
  EXPECT_EQ(proxy_->GetRegisteredObject("Shared", "FileSetObject"), own);  // the own list first
  EXPECT_EQ(rootList_->GetCount(), 1);
  proxy_->UnRegisterObject(rootOnly_);  // same name and category: removes the own one
  EXPECT_EQ(ownList_->GetCount(), 0);
  EXPECT_EQ(rootList_->GetCount(), 1);
  EXPECT_EQ(proxy_->GetRegisteredObject("Missing", "FileSetObject"), nullptr);
}

TEST_F(ProjectObjectServiceTest, AcquiringThroughAProxyLocksTheRootsObjectUntilReleased) {
  auto taken = proxy_->AquireProjectObject("Shared", "FileSetObject");
  ASSERT_EQ(taken, rootOnly_);
  // The lock sits in the list where the object was found, so a release through the proxy has to
  // reach the root's list too.
  EXPECT_TRUE(rootList_->IsLocked(rootOnly_));
  proxy_->ReleaseObject(taken);
  EXPECT_FALSE(rootList_->IsLocked(rootOnly_));
  EXPECT_EQ(proxy_->AquireProjectObject("Missing", "FileSetObject"), nullptr);
}

TEST_F(ProjectObjectServiceTest, AGuardGivesTheObjectBackOnLeavingItsScope) {
  {
    // The constructor acquires and the destructor releases; the inner braces end the guard's life
    // before the lock is checked again.
    TProjectObjectGuard guard(rootService_, "Shared", "FileSetObject");
    ASSERT_TRUE(guard);
    EXPECT_EQ(guard.Get(), rootOnly_);
    EXPECT_TRUE(rootList_->IsLocked(rootOnly_));
  }
  EXPECT_FALSE(rootList_->IsLocked(rootOnly_));
  // A guard that found nothing converts to false, so callers can test it before using Get.
  TProjectObjectGuard missing(rootService_, "Missing", "FileSetObject");
  EXPECT_FALSE(missing);
}

TEST_F(ProjectObjectServiceTest, ScriptMembersHaveTheirNumbersAndRefuseNonObjects) {
  std::vector<DISPID> ids;
  ASSERT_EQ(rootService_->GetIDsOfNames({"RegisterObject", "UnRegisterObject", "GetRegisteredObject",
                                         "IsDuplicateObject", "AquireProjectObject", "ReleaseObject"},
                                        ids),
            S_OK);
  EXPECT_EQ(ids, (std::vector<DISPID>{201, 202, 203, 204, 205, 206}));

  TVariant result;
  TDispParams text;
  text.Args = {TVariant("not an object")};
  EXPECT_FALSE(Succeeded(rootService_->Invoke(201, DISPATCH_METHOD, text, &result, nullptr)));

  TDispParams lookup;
  // Given the other way round, the call would look for an object named FileSetObject in category
  // Shared and answer false.
  lookup.Args = {TVariant("FileSetObject"), TVariant("Shared")};  // automation order: last first
  ASSERT_EQ(rootService_->Invoke(204, DISPATCH_METHOD, lookup, &result, nullptr), S_OK);
  EXPECT_TRUE(result.ToBoolean());
}

TEST_F(ProjectObjectServiceTest, TheDesignServiceListsOneCategoryOfTheEditedProject) {
  rootList_->AddObject(NewProjectObject("Sets", "PropertySetObject"));
  rootList_->AddObject(NewProjectObject("More", "filesetobject"));
  root_->SetProjectObjectList(rootList_);
  TKWProjectObjectDesignServiceImpl design(root_);

  auto files = design.GetObjectList("FileSetObject");
  // Of the three objects, Shared and More match, since the category is compared without regard to
  // case; they keep the order in which they were added.
  ASSERT_EQ(files->Get_Count(), 2);
  EXPECT_EQ(files->ProjectObjects(0), rootOnly_);
  EXPECT_EQ(files->ProjectObjects(1)->Get_Name(), "More");
  EXPECT_EQ(design.GetRegisteredObject("Sets", "PropertySetObject")->Get_Name(), "Sets");

  // Without a project the two methods differ: the lookup returns null, the list throws.
  design.SetProject(nullptr);
  EXPECT_EQ(design.GetRegisteredObject("Sets", "PropertySetObject"), nullptr);
  try {
    design.GetObjectList("FileSetObject");
    FAIL() << "no project, no list";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "FProject is nil in TKWProjectObjectDesignServiceImpl.GetObjectList");
  }
  std::vector<DISPID> ids;
  ASSERT_EQ(design.GetIDsOfNames({"GetObjectList", "GetRegisteredObject"}, ids), S_OK);
  EXPECT_EQ(ids, (std::vector<DISPID>{200, 201}));
}

}  // namespace
}  // namespace quillon
