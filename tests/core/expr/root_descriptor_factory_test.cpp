/*
 * Checks which members the root object of expressions gets from a project: the project itself, its
 * property sets, its file sets and the trigger files, in that order of precedence. Fake services
 * hand the sets to the factory, and each fake set carries a mark that tells which of two with the
 * same name was chosen. Names are compared without regard to case, and the first to claim a name
 * keeps it. The trigger files are state shared by the whole process, so the test that counts them
 * clears them before and after.
 */
#include "core/expr/root_descriptor_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/expr/fileset_descriptor.h"
#include "core/expr/project_descriptor.h"
#include "core/expr/root_descriptor.h"
#include "core/expr/trigger_files_descriptor.h"
#include "core/project/fake_project.h"
#include "core/variables/triggerfiles/trigger_files.h"
#include "core/variables/propertysets/property_set_service_interfaces.h"
#include "fake_fileset.h"
#include "fake_property_set.h"

namespace quillon {
namespace {

using testing::FakeFileSet;
using testing::FakeProject;
using testing::FakePropertySet;

// The property sets a project hands out; only an empty type filter is expected.
class FakePropertySetService : public IPropertySetService,
                               public IPropertySetList,
                               public std::enable_shared_from_this<FakePropertySetService> {
 public:
  std::vector<std::shared_ptr<IPropertySet>> propertySets;

  // The service is its own list and returns itself. That needs an owning shared_ptr to exist
  // already, which AddPropertySets provides by making it with make_shared.
  std::shared_ptr<IPropertySetList> GetPropertySetList(const std::string& typeNames) override {
    EXPECT_EQ(typeNames, "");
    return shared_from_this();
  }
  // Lookups by name find nothing in this fake. The sets can only be reached by walking from 0 to
  // Count() - 1.
  std::shared_ptr<IPropertySet> GetPropertySetByName(const std::string&) override { return nullptr; }
  int GetPropertySetIndex(const std::string&) override { return -1; }
  std::shared_ptr<IPropertySet> GetPropertySetByIndex(int) override { return nullptr; }
  int Count() override { return static_cast<int>(propertySets.size()); }
  std::shared_ptr<IPropertySet> FindPropertySetByName(const std::string&) override { return nullptr; }
  std::shared_ptr<IPropertySet> PropertySets(int index) override {
    // An index out of range throws. A negative one turns into a huge unsigned number and is caught
    // by the same check.
    return propertySets.at(static_cast<std::size_t>(index));
  }
};

// Every set gets a property Owner holding its own name as spelled. "Version" and "VERSION" are the
// same name to the root, and Owner tells which of them it took.
void AddPropertySets(FakeProject& project, const std::vector<std::string>& names) {
  auto service = std::make_shared<FakePropertySetService>();
  for (const std::string& name : names)
    service->propertySets.push_back(
        std::make_shared<FakePropertySet>(name, std::vector<std::pair<std::string, std::string>>{{"Owner", name}}));
  project.SetPropertySetService(service);
}

// The file sets a project hands out, in project order.
class FakeFileSetService : public IKWFileSetService,
                           public IKWFileSetList,
                           public std::enable_shared_from_this<FakeFileSetService> {
 public:
  // Public, so a test can add a set after the root was built.
  std::vector<std::shared_ptr<IKWFileSet>> fileSets;

  std::shared_ptr<IKWFileSetList> GetFileSetList() override {
    return shared_from_this();
  }
  std::shared_ptr<IKWFileSet> GetFileSetByName(const std::string&) override { return nullptr; }
  int GetFileSetIndex(const std::string&) override { return -1; }
  std::shared_ptr<IKWFileSet> GetFileSetByIndex(int) override { return nullptr; }
  int GetCount() override { return static_cast<int>(fileSets.size()); }
  std::shared_ptr<IKWFileSet> GetFileSet(int index) override { return fileSets.at(static_cast<std::size_t>(index)); }
  std::shared_ptr<IKWFileSet> FindFileSetByName(const std::string&) override { return nullptr; }
};

// A project with the named file sets; each file set lists one file named after its position.
std::shared_ptr<FakeProject> ProjectWithFileSets(const std::vector<std::string>& names) {
  auto project = std::make_shared<FakeProject>("build.kwp");
  auto service = std::make_shared<FakeFileSetService>();
  // The position goes into the file name, so of "Sources" at 0 and "SOURCES" at 2 the first is
  // known by "file0".
  for (std::size_t i = 0; i < names.size(); ++i)
    service->fileSets.push_back(
        std::make_shared<FakeFileSet>(names[i], std::vector<std::string>{"file" + std::to_string(i)}));
  project->SetFileSetAPI(service);
  return project;
}

// The type name of the root's member, or "<missing>".
std::string TypeOf(IRootDescriptor& root, const std::string& name) {
  IDescriptorPtr member;
  // The member is filled only when the lookup succeeds, so its type may be asked for only in that
  // branch.
  return root.TryGetMember(name, member) ? member->GetObjectTypeName() : "<missing>";
}

TEST(RootDescriptorFactory, WithoutAProjectTheRootHasNoMembers) {
  const auto root = TRootDescriptorFactory::For_Runtime(nullptr);
  // A null project still gives a usable root, but one without even the trigger files.
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->GetMemberNames().empty());
  IDescriptorPtr member;
  for (const char* name : {"TQ", "KWTriggerFiles", "name"}) EXPECT_FALSE(root->TryGetMember(name, member)) << name;
  EXPECT_EQ(root->ToString(), "Empty TRootDescriptor descriptor");
}

TEST(RootDescriptorFactory, ProjectAndTriggerFiles) {
  // Drops what earlier tests may have left in the shared list. The count of 1 below depends on it.
  ShutDownTriggerFiles();
  TriggerFiles()->Add("changed.c", "", "", "", "");
  auto project = std::make_shared<FakeProject>("/p/build.kwp");
  const auto root = TRootDescriptorFactory::For_Runtime(project);
  EXPECT_EQ(root->GetMemberNames(), (std::vector<std::string>{"TQ", "KWTriggerFiles"}));
  EXPECT_EQ(root->GetObjectTypeName(), "object");

  IDescriptorPtr tq;
  ASSERT_TRUE(root->TryGetMember("tq", tq));
  ASSERT_NE(Supports<IProjectDescriptor>(tq), nullptr);
  // Must be the same project object, not another one with an equal name.
  EXPECT_EQ(Supports<IProjectDescriptor>(tq)->GetProject(), project);

  IDescriptorPtr triggers;
  ASSERT_TRUE(root->TryGetMember("kwtriggerfiles", triggers));
  EXPECT_NE(Supports<ITriggerFilesDescriptor>(triggers), nullptr);
  IDescriptorPtr count;
  ASSERT_TRUE(triggers->TryGetMember("Count", count));
  EXPECT_EQ(count->ToString(), "1");
  ShutDownTriggerFiles();
}

TEST(RootDescriptorFactory, FileSetsUnderTheirNamesFirstComeFirstServed) {
  const auto project = ProjectWithFileSets({"Sources", "tq", "SOURCES", "KWTriggerFiles", "Docs"});
  const auto root = TRootDescriptorFactory::For_Runtime(project);
  // Five file sets give three members. "tq" gives way to the project and "SOURCES" to "Sources".
  // The file set "KWTriggerFiles" takes that name before the trigger files are added, so the name
  // appears once, at the file set's place.
  EXPECT_EQ(root->GetMemberNames(), (std::vector<std::string>{"TQ", "Sources", "KWTriggerFiles", "Docs"}));
  EXPECT_EQ(TypeOf(*root, "tq"), "project");               // the project before a file set "tq"
  EXPECT_EQ(TypeOf(*root, "kwtriggerfiles"), "fileset");   // the trigger files are then out of reach
  IDescriptorPtr sources;
  ASSERT_TRUE(root->TryGetMember("sources", sources));
  EXPECT_EQ(sources->ToString(), "file0\r\n");  // the first of the two file sets of that name
}

TEST(RootDescriptorFactory, PropertySetsBeforeFileSets) {
  const auto project = ProjectWithFileSets({"Shared", "Docs"});
  // Traced in order: "tq" gives way to the project, "Version" and "shared" are added, and
  // "VERSION" comes too late. Of the file sets "Shared" is then refused and "Docs" added, and the
  // trigger files come last. The listed spelling is that of the set that won.
  AddPropertySets(*project, {"tq", "Version", "shared", "VERSION"});
  const auto root = TRootDescriptorFactory::For_Runtime(project);
  EXPECT_EQ(root->GetMemberNames(),
            (std::vector<std::string>{"TQ", "Version", "shared", "Docs", "KWTriggerFiles"}));
  EXPECT_EQ(TypeOf(*root, "TQ"), "project");         // not the property set "tq"
  EXPECT_EQ(TypeOf(*root, "Shared"), "propertyset");  // not the file set of that name
  EXPECT_EQ(TypeOf(*root, "docs"), "fileset");
  IDescriptorPtr version;
  ASSERT_TRUE(root->TryGetMember("version", version));
  IDescriptorPtr owner;
  ASSERT_TRUE(version->TryGetMember("Owner", owner));
  EXPECT_EQ(owner->ToString(), "Version");  // the first set of that name
}

TEST(RootDescriptorFactory, ServicesThatAreMissingOrEmptyRegisterNothing) {
  // The service exists here but its list is empty. The steps below add an empty property set
  // service and then take both services away, and the members must stay the same throughout.
  auto project = ProjectWithFileSets({});
  EXPECT_EQ(TRootDescriptorFactory::For_Runtime(project)->GetMemberNames(),
            (std::vector<std::string>{"TQ", "KWTriggerFiles"}));
  AddPropertySets(*project, {});
  EXPECT_EQ(TRootDescriptorFactory::For_Runtime(project)->GetMemberNames(),
            (std::vector<std::string>{"TQ", "KWTriggerFiles"}));
  project->SetFileSetAPI(nullptr);
  project->SetPropertySetService(nullptr);
  EXPECT_EQ(TRootDescriptorFactory::For_Runtime(project)->GetMemberNames(),
            (std::vector<std::string>{"TQ", "KWTriggerFiles"}));
}

TEST(RootDescriptorFactory, TheRootIsASnapshotOfTheProjectsObjects) {
  const auto project = ProjectWithFileSets({"Sources"});
  const auto root = TRootDescriptorFactory::For_Runtime(project);
  // Gets back the fake behind the interface, so that the project's objects can be changed while
  // the root stays as it was built.
  auto service = std::dynamic_pointer_cast<FakeFileSetService>(project->GetFileSetAPI());
  auto sources = std::dynamic_pointer_cast<FakeFileSet>(service->fileSets[0]);
  service->fileSets.push_back(std::make_shared<FakeFileSet>("Later"));
  sources->SetFiles({"x", "y"});
  // The list of members was fixed when the root was built, so a set added to the project later is
  // not found.
  EXPECT_EQ(TypeOf(*root, "Later"), "<missing>");
  IDescriptorPtr member;
  ASSERT_TRUE(root->TryGetMember("Sources", member));
  EXPECT_EQ(member->ToString(), "x\r\ny\r\n");  // the file set itself is shared
}

}  // namespace
}  // namespace quillon
