/*
 * Checks the proxy that wraps a root project and keeps project objects of its own. What is
 * registered through the proxy stays there, while its lookups, file set positions and lists cover
 * both sides, with its own objects first. The other properties tested here are read from and
 * written to the root, apart from the object ID.
 */
#include "core/project/project_proxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/actions/root_action.h"
#include "core/ioc/core_ioc.h"
#include "core/project/project_object_test_objects.h"
#include "core/project/target.h"
#include "core/project/target_collection.h"
#include "core/project/target_dependency.h"
#include "core/serialization/project_object_list.h"
#include "core/variables/filesets/fileset_list.h"
#include "core/variables/filesets/fileset_object.h"
#include "core/variables/namespace.h"
#include "core/variables/variable.h"

namespace quillon {
namespace {

class ProjectProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    // Singletons left by an earlier test are dropped first, and the types are registered before
    // the project is created.
    TCoreIoC::ReleaseSingletons();
    RegisterNamespaceTypes();
    RegisterVariableTypes();
    RegisterCoreFileSets();
    RegisterTargetTypes();
    RegisterTargetDependencyTypes();
    RegisterRootAction();
    TKWProject::RegisterTypes();
    root = TKWProject::New();
    proxy = std::make_shared<TProjectProxy>(root);
  }
  void TearDown() override {
    // The proxy goes before the root it was built on, and both before the singletons.
    proxy.reset();
    root.reset();
    TCoreIoC::ReleaseSingletons();
  }

  static std::shared_ptr<TKWFileSetObject> FileSet(const std::string& name) {
    auto fileSet = std::make_shared<TKWFileSetObject>();
    fileSet->SetName(name);
    return fileSet;
  }
  // Reads by position, so a comparison checks the order as well as the content.
  static std::vector<std::string> Names(IProjectObjectList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Get_Count(); ++i) names.push_back(list.ProjectObjects(i)->Get_Name());
    return names;
  }

  std::shared_ptr<TKWProject> root;
  std::shared_ptr<TProjectProxy> proxy;
};

TEST_F(ProjectProxy, AFileSetDefinedThroughTheProxyStaysInTheProxy) {
  auto own = FileSet("Branch");
  auto shared = FileSet("Shared");
  proxy->GetProjectObjectService()->RegisterObject(own);
  root->GetProjectObjectService()->RegisterObject(shared);

  EXPECT_EQ(proxy->GetFileSetByName("Branch"), own);
  // Visibility runs one way: the proxy sees the root's file sets, but the root does not see the
  // proxy's.
  EXPECT_EQ(root->GetFileSetByName("Branch"), nullptr);
  EXPECT_EQ(proxy->GetFileSetByName("shared"), shared);
  EXPECT_EQ(root->GetFileSetByName("Shared"), shared);
  // The file set API handed out by the proxy must look through the proxy as well; the root's would
  // not find Branch.
  EXPECT_EQ(proxy->GetFileSetAPI()->GetFileSetByName("Branch"), own);
  EXPECT_EQ(proxy->GetFileSetList()->GetCount(), 2);
  EXPECT_EQ(proxy->GetProjectObjectService()->GetRegisteredObject("Shared", "FileSetObject"), shared);
  EXPECT_EQ(root->GetProjectObjectService()->GetRegisteredObject("Branch", "FileSetObject"), nullptr);
}

TEST_F(ProjectProxy, TheMergedListPutsOwnObjectsFirstAndHidesTheRootsOfTheSameName) {
  auto ownA = FileSet("A");
  proxy->GetProjectObjectService()->RegisterObject(ownA);
  root->GetProjectObjectService()->RegisterObject(FileSet("A"));
  root->GetProjectObjectService()->RegisterObject(FileSet("B"));
  auto merged = proxy->GetProjectObjectList();
  // The proxy holds A and the root holds A and B. The root's A is left out because the proxy has
  // one of the same name and category, which leaves two entries rather than three.
  EXPECT_EQ(Names(*merged), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(merged->ProjectObjects(0), ownA);

  // Positions count in the merged list.
  EXPECT_EQ(proxy->GetFileSetIndex("B"), 1);
  EXPECT_EQ(proxy->GetFileSetByIndex(0), ownA);
  EXPECT_EQ(proxy->GetFileSetByIndex(1)->Get_Name(), "B");
  // An unknown name gives -1 and a position past the end gives null; neither throws.
  EXPECT_EQ(proxy->GetFileSetIndex("none"), -1);
  EXPECT_EQ(proxy->GetFileSetByIndex(7), nullptr);
}

TEST_F(ProjectProxy, EverythingElseIsTheRootProjects) {
  root->SetName("Root");
  EXPECT_EQ(proxy->GetName(), "Root");
  EXPECT_EQ(proxy->GetVariables(), root->GetVariables());
  EXPECT_EQ(proxy->GetActionLists(), root->GetActionLists());
  // A new project starts out modified, so false on the root shows that the write went through.
  proxy->SetModified(false);
  EXPECT_FALSE(root->GetModified());
  proxy->SetProjectAuthor("Ann");
  EXPECT_EQ(root->GetProjectAuthor(), "Ann");
  EXPECT_EQ(proxy->RootProject(), root);
  EXPECT_NE(proxy->GetObjectID(), root->GetObjectID());
}

TEST_F(ProjectProxy, ResettingObjectsResetsTheRootsAndTheOwn) {
  auto own = testing::NewProjectObject("Own", "ListObject");
  auto rooted = testing::NewProjectObject("Rooted", "ListObject");
  proxy->GetProjectObjectService()->RegisterObject(own);
  root->GetProjectObjectService()->RegisterObject(rooted);
  proxy->ResetProjectObjects();
  // A count of 1 on both also rules out that the root's object is reset twice, once through the
  // root and again through the merged list.
  EXPECT_EQ(own->resets, 1);
  EXPECT_EQ(rooted->resets, 1);
}

}  // namespace
}  // namespace quillon
