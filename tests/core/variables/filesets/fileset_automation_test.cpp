// File sets as scripts and custom actions reach them: the wrapper's member table, the list of
// wrappers, the list methods registered with the scripting service and the constants.
#include "core/variables/filesets/fileset_automation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "core/contracts/project_interface.h"
#include "core/project/fake_project.h"
#include "core/scripting/core_scripting_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/serialization/fake_project_objects.h"
#include "core/variables/filesets/fileset_scripting.h"
#include "core/variables/filesets/fileset_test_tree.h"

namespace quillon {
namespace {

// One automation call by member name; arguments in source order.
HRESULT Call(IDispatch& object, const std::string& name, uint16_t flags, std::vector<TVariant> args,
             TVariant* result = nullptr) {
  std::vector<DISPID> ids;
  const HRESULT found = object.GetIDsOfNames({name}, ids);
  // A name the object does not know ends the call here with the lookup's own failure code, so
  // callers can test unknown members and failed calls alike.
  if (!Succeeded(found)) return found;
  TDispParams params;
  // IDispatch takes arguments last first, so the source order {qtNone, spLF} is handed over as
  // {spLF, qtNone}.
  params.Args.assign(args.rbegin(), args.rend());
  // A property put has to name its value argument with COM's reserved DISPID_PROPERTYPUT, which is
  // -3.
  if (flags & DISPATCH_PROPERTYPUT) params.NamedArgs = {-3};
  TVariant ignored;
  TExcepInfo info;
  return object.Invoke(ids[0], flags, params, result ? result : &ignored, &info);
}

class FileSetAutomation : public ::testing::Test {
 protected:
  FileSetAutomation() {
    // The service is registered before the list methods, which are registered with it. Members are
    // constructed ahead of this body, so container_ already exists when these calls run.
    RegisterCoreScriptingService();
    RegisterFileSetScriptFunctions();
    RegisterFileSetPatternScriptFunctions();
    RegisterFileSetFilterScriptFunctions();
  }
  testing::FileSetContainer container_;
  testing::TempFolder folder_;
};

TEST_F(FileSetAutomation, WrapperMembersByNameAndNumber) {
  folder_.Write("a.txt", "12345");
  folder_.Write("b.txt", "123");
  auto fileSet = testing::NewFileSet(folder_.Path());
  fileSet->Set_Name("Docs");
  testing::AddPattern(*fileSet->GetPatternList(), "*.txt");
  ASSERT_TRUE(fileSet->Prepare(nullptr));
  auto wrapper = std::make_shared<TKWFileSetWrapperImpl>(fileSet);
  TVariant result;
  // Refreshing before the counts are read makes sure both files written above are in: 2 files of 5
  // + 3 = 8 bytes.
  EXPECT_EQ(Call(*wrapper, "refresh", DISPATCH_METHOD, {}), S_OK);
  ASSERT_EQ(Call(*wrapper, "Count", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.ToInteger(), 2);
  ASSERT_EQ(Call(*wrapper, "GetTotalSize", DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.ToInt64(), 8);
  ASSERT_EQ(Call(*wrapper, "Name", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.ToString(), "Docs");
  ASSERT_EQ(Call(*wrapper, "IsEmpty", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_FALSE(result.ToBoolean());
  // An index past the two files is no error here: the call succeeds with an empty text. The script
  // object's File method, tested further down, fails instead.
  ASSERT_EQ(Call(*wrapper, "FileName", DISPATCH_METHOD, {TVariant(int32_t(5))}, &result), S_OK);
  EXPECT_EQ(result.ToString(), "");
  ASSERT_EQ(Call(*wrapper, "ExpandedBaseDirectory", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.ToString(), folder_.Path());

  // Only the two output settings can be written, and only with values of their type.
  EXPECT_EQ(Call(*wrapper, "OutputSeparatorType", DISPATCH_PROPERTYPUT, {TVariant(int32_t(spSemiColon))}), S_OK);
  // Read from the file set and not from the wrapper, to show that the write went through to the
  // wrapped object.
  EXPECT_EQ(fileSet->GetOutputSeparator(), spSemiColon);
  EXPECT_FALSE(Succeeded(Call(*wrapper, "OutputSeparatorType", DISPATCH_PROPERTYPUT, {TVariant(int32_t(10))})));
  EXPECT_FALSE(Succeeded(Call(*wrapper, "OutputQuoteType", DISPATCH_PROPERTYPUT, {TVariant(int32_t(259))})));
  // A refused write must leave the setting as it was: the separator keeps the value put before,
  // and the quoting was not touched by the failed 259.
  EXPECT_EQ(fileSet->GetOutputSeparator(), spSemiColon);
  EXPECT_EQ(fileSet->GetOutputQuoting(), qtDouble);
  EXPECT_FALSE(Succeeded(Call(*wrapper, "Count", DISPATCH_PROPERTYPUT, {TVariant(int32_t(1))})));
  EXPECT_FALSE(Succeeded(Call(*wrapper, "Bogus", DISPATCH_METHOD, {})));

  ASSERT_EQ(Call(*wrapper, "GetFileListEx", DISPATCH_METHOD, {TVariant(int32_t(qtNone)), TVariant(int32_t(spLF))},
                 &result),
            S_OK);
  // With two files in the list, the chosen LF separator has to appear at least once between them.
  EXPECT_EQ(result.ToString().find('\n') != std::string::npos, true);
}

TEST_F(FileSetAutomation, ListOfWrappers) {
  auto list = std::make_shared<TKWFileSetListImpl>();
  auto first = testing::NewFileSet("");
  first->Set_Name("Alpha");
  list->Add(std::make_shared<TKWFileSetWrapperImpl>(first));
  TVariant result;
  ASSERT_EQ(Call(*list, "Count", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.ToInteger(), 1);
  ASSERT_EQ(Call(*list, "FileSets", DISPATCH_METHOD, {TVariant(int32_t(0))}, &result), S_OK);
  EXPECT_NE(result.ToDispatch(), nullptr);
  // Names are compared without regard to case, so "ALPHA" finds the file set named "Alpha".
  ASSERT_EQ(Call(*list, "FindFileSetByName", DISPATCH_METHOD, {TVariant("ALPHA")}, &result), S_OK);
  EXPECT_NE(result.ToDispatch(), nullptr);
  // The list holds one wrapper, so index 1 is just past the end. It is answered with a null object
  // and S_OK, not with an error.
  ASSERT_EQ(Call(*list, "FileSets", DISPATCH_METHOD, {TVariant(int32_t(1))}, &result), S_OK);
  EXPECT_EQ(result.ToDispatch(), nullptr);
}

TEST_F(FileSetAutomation, ListMethodsThroughTheScriptObjects) {
  auto fileSet = testing::NewFileSet("");
  // The list is reached through the wrapper that the scripting service makes for it, so these
  // calls run the methods registered in the fixture's constructor.
  auto filters = CoreScriptingService()->GetDispatchWrapper(fileSet->GetFilterList()).ToDispatch();
  auto filtersDispatch = Supports<IDispatch>(filters);
  ASSERT_TRUE(filtersDispatch);
  TVariant result;
  ASSERT_EQ(Call(*filtersDispatch, "AddFilter", DISPATCH_METHOD, {TVariant("size")}, &result), S_OK);
  EXPECT_NE(result.ToDispatch(), nullptr);
  // The next calls overwrite result, so the first filter's script object is kept for IndexOf,
  // which has to lead it back to the filter in the list.
  TVariant added = result;
  ASSERT_EQ(Call(*filtersDispatch, "AddFilter", DISPATCH_METHOD, {TVariant("Bogus")}, &result), S_OK);
  EXPECT_TRUE(result.IsEmpty() || result.IsNull());  // the script layer hands an empty answer on as null
  // The unknown type name must not leave an entry behind: of the two AddFilter calls only "size"
  // counts.
  EXPECT_EQ(fileSet->GetFilterList()->GetCount(), 1);
  ASSERT_EQ(Call(*filtersDispatch, "IndexOf", DISPATCH_METHOD, {added}, &result), S_OK);
  EXPECT_EQ(result.ToInteger(), 0);
  ASSERT_EQ(Call(*filtersDispatch, "GetFilter", DISPATCH_METHOD, {TVariant(int32_t(3))}, &result), S_OK);
  EXPECT_TRUE(result.IsEmpty() || result.IsNull());  // the script layer hands an empty answer on as null

  auto patterns = Supports<IDispatch>(CoreScriptingService()->GetDispatchWrapper(fileSet->GetPatternList()).ToDispatch());
  ASSERT_TRUE(patterns);
  ASSERT_EQ(Call(*patterns, "AddPattern", DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(fileSet->GetPatternList()->GetCount(), 1);
  // Index 4 is past the single pattern, yet the call reports S_OK. Index 0 then removes the
  // pattern.
  EXPECT_EQ(Call(*patterns, "Delete", DISPATCH_METHOD, {TVariant(int32_t(4))}), S_OK);
  EXPECT_EQ(Call(*patterns, "Delete", DISPATCH_METHOD, {TVariant(int32_t(0))}), S_OK);
  EXPECT_EQ(fileSet->GetPatternList()->GetCount(), 0);
}

TEST_F(FileSetAutomation, ScriptObjectsOfFileSetsAndTheirParts) {
  folder_.Write("a.txt", "");
  auto fileSet = testing::NewFileSet(folder_.Path());
  testing::AddPattern(*fileSet->GetPatternList(), "*.txt");
  fileSet->RefreshFileSet(nullptr);
  auto script = Supports<IDispatch>(CoreScriptingService()->GetDispatchWrapper(fileSet).ToDispatch());
  ASSERT_TRUE(script);
  TVariant result;
  ASSERT_EQ(Call(*script, "File", DISPATCH_METHOD, {TVariant(int32_t(0))}, &result), S_OK);
  EXPECT_EQ(result.ToString(), folder_ / "a.txt");
  // With one file in the set, index 1 is out of range and the call itself fails.
  EXPECT_FALSE(Succeeded(Call(*script, "File", DISPATCH_METHOD, {TVariant(int32_t(1))}, &result)));
  // Checks that the property can be read; its value is left open.
  ASSERT_EQ(Call(*script, "SortBy", DISPATCH_PROPERTYGET, {}, &result), S_OK);

  std::map<std::string, int> constants;
  for (const auto& [name, value] : TDispatchWrapperRegistry::Constants()) constants[name] = value.ToInteger();
  const std::pair<const char*, int> expected[] = {{"spCRLF", 0}, {"spSemiColon", 7}, {"spNone", 9}, {"fsNone", 0},
                                                  {"fsDate", 4}, {"fsqtDouble", 0}, {"fsqtNone", 2}, {"swEqual", 2},
                                                  {"daAccessed", 2}, {"scMore", 1}, {"fsuGBs", 3}};
  for (const auto& [name, value] : expected) {
    // The presence check has to come first: operator[] would insert a missing name with 0, and
    // constants expected to be 0, such as spCRLF, would then pass unnoticed.
    ASSERT_TRUE(constants.count(name)) << name;
    EXPECT_EQ(constants[name], value) << name;
  }

  auto pattern = fileSet->GetPatternList()->GetFileSetPattern(0);
  auto patternScript = Supports<IDispatch>(pattern->GetDispatch());
  ASSERT_TRUE(patternScript);
  ASSERT_EQ(Call(*patternScript, "Item", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.ToString(), "*.txt");
  // The way back from script: the dispatch object must lead to the very pattern it was made for.
  // The cast to IInterface gives both sides the same pointer type.
  EXPECT_EQ(CoreScriptingService()->ObjectFromVar(TVariant::FromDispatch(pattern->GetDispatch())),
            std::dynamic_pointer_cast<IInterface>(pattern));
}

// File-set service of the including project. Its lookups by name and index answer "not found" on
// purpose, so a file set that a test does find there must have come through GetFileSetList.
class FakeService : public IKWFileSetService {
 public:
  std::shared_ptr<IKWFileSetList> GetFileSetList() override {
    auto list = TCoreIoC::Resolve<IKWFileSetList>();
    for (const auto& f : fileSets) Supports<IKWFileSetListPrivate>(list)->Add(f);
    return list;
  }
  std::shared_ptr<IKWFileSet> GetFileSetByName(const std::string&) override { return nullptr; }
  int GetFileSetIndex(const std::string&) override { return -1; }
  std::shared_ptr<IKWFileSet> GetFileSetByIndex(int) override { return nullptr; }
  std::vector<std::shared_ptr<IKWFileSet>> fileSets;
};

// Gives the base fake project a file-set service. The member keeps the concrete type, so tests can
// fill its fileSets directly.
class FakeProject : public testing::FakeProject {
 public:
  FakeProject() : testing::FakeProject("root") {}
  std::shared_ptr<IKWFileSetService> GetFileSetAPI() override { return service; }
  std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
};

TEST_F(FileSetAutomation, ServiceLooksThroughTheOwnThenTheIncludingProject) {
  auto named = [](const char* name) {
    auto f = testing::NewFileSet("");
    f->Set_Name(name);
    return f;
  };
  auto objects = std::make_shared<testing::TFakeProjectObjects>();
  // The own file sets take the first indexes: One is 0, Two is 1, and the including project's
  // RootOnly follows as 2.
  objects->objects = {named("One"), named("Two")};
  auto root = std::make_shared<FakeProject>();
  root->service->fileSets = {named("RootOnly")};
  auto service = std::make_shared<TKWFileSetServiceImpl>(objects, root);
  TVariant result;
  ASSERT_EQ(Call(*service, "GetFileSetIndex", DISPATCH_METHOD, {TVariant("rootonly")}, &result), S_OK);
  EXPECT_EQ(result.ToInteger(), 2);
  ASSERT_EQ(Call(*service, "GetFileSetIndex", DISPATCH_METHOD, {TVariant("Absent")}, &result), S_OK);
  EXPECT_EQ(result.ToInteger(), -1);
  ASSERT_EQ(Call(*service, "GetFileSetList", DISPATCH_METHOD, {}, &result), S_OK);
  auto list = Supports<IDispatch>(result.ToDispatch());
  ASSERT_TRUE(list);
  ASSERT_EQ(Call(*list, "Count", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  // The list holds the two own file sets alone, whereas GetFileSetByIndex(2) below goes on into
  // the including project.
  EXPECT_EQ(result.ToInteger(), 2);
  ASSERT_EQ(Call(*service, "GetFileSetByIndex", DISPATCH_METHOD, {TVariant(int32_t(2))}, &result), S_OK);
  auto wrapper = Supports<IDispatch>(result.ToDispatch());
  ASSERT_TRUE(wrapper);
  ASSERT_EQ(Call(*wrapper, "Name", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.ToString(), "RootOnly");
  ASSERT_EQ(Call(*service, "GetFileSetByName", DISPATCH_METHOD, {TVariant("three")}, &result), S_OK);
  EXPECT_EQ(result.ToDispatch(), nullptr);
  std::vector<DISPID> ids;
  // Acquiring is kept from scripts: the name must not resolve, so a script cannot take a file
  // set's lock through this object.
  EXPECT_FALSE(Succeeded(service->GetIDsOfNames({"AquireFileSetByName"}, ids)));
}

// A project that includes another: each has its objects and their service; the including
// project's file sets are also reached through its file-set service.
class FileSetAquire : public FileSetAutomation {
 protected:
  // Builds the combined order Docs 0, Shared 1, then the including project's Shared 2 and RootOnly
  // 3. The root objects also go into rootProject_'s service, so both routes lead to the same file
  // sets. own_ is passed twice: for the lookups, and as the service that acquires and releases.
  FileSetAquire() {
    own_->objects = {Named("Docs"), Named("Shared")};
    root_->objects = {Named("Shared"), Named("RootOnly")};
    own_->root = root_;
    for (const auto& object : root_->objects) rootProject_->service->fileSets.push_back(Supports<IKWFileSet>(object));
    service_ = std::make_shared<TKWFileSetServiceImpl>(own_, rootProject_, own_);
  }
  static std::shared_ptr<IProjectObject> Named(const char* name) {
    auto fileSet = testing::NewFileSet("");
    fileSet->Set_Name(name);
    return fileSet;
  }
  // Acquired file sets arrive in a wrapper, so identity is checked on the file set inside. Any
  // other implementation, or null, answers null.
  static std::shared_ptr<IKWFileSet> Underlying(const std::shared_ptr<IFileSet>& fileSet) {
    auto wrapper = std::dynamic_pointer_cast<TKWFileSetWrapperImpl>(fileSet);
    return wrapper ? wrapper->FileSet() : nullptr;
  }
  // Acquires and releases the file set on another thread; ready once it got it.
  std::future<void> UseElsewhere(const std::string& name) {
    // The async policy forces a real thread; a deferred task would not start and Blocked could not
    // see it wait. The future's destructor joins that thread, so a test must release what it holds
    // before leaving, or it hangs. The name is captured by copy because the caller's string may be
    // gone by then.
    return std::async(std::launch::async, [this, name] {
      auto fileSet = service_->AquireFileSetByName(name);
      service_->ReleaseFileSet(fileSet);
    });
  }
  // Long enough for an unblocked thread to get through; a blocked one shows as a time-out.
  static bool Blocked(std::future<void>& use) {
    return use.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout;
  }
  static bool Finishes(std::future<void>& use) {
    // The 30 seconds are only a ceiling: wait_for returns as soon as the thread is done.
    return use.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  }

  std::shared_ptr<testing::TFakeProjectObjects> own_ = std::make_shared<testing::TFakeProjectObjects>();
  std::shared_ptr<testing::TFakeProjectObjects> root_ = std::make_shared<testing::TFakeProjectObjects>();
  std::shared_ptr<FakeProject> rootProject_ = std::make_shared<FakeProject>();
  std::shared_ptr<TKWFileSetServiceImpl> service_;
};

TEST_F(FileSetAquire, TwoThreadsTakeTurnsOnOneFileSet) {
  auto held = service_->AquireFileSetByIndex(0);
  ASSERT_TRUE(held);
  EXPECT_EQ(Underlying(held), own_->objects[0]);
  // Another case of the name still has to meet the same lock that was taken by index.
  auto other = UseElsewhere("DOCS");
  EXPECT_TRUE(Blocked(other));
  service_->ReleaseFileSet(held);
  EXPECT_TRUE(Finishes(other));

  int uses = 0;  // unguarded on purpose: only the file set's lock keeps the threads apart
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        auto fileSet = service_->AquireFileSetByName("Docs");
        ++uses;
        service_->ReleaseFileSet(fileSet);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Three threads with 200 rounds each give 600. If two threads held the file set at once, both
  // could read the same old count and one increment would be lost.
  EXPECT_EQ(uses, 600);
}

TEST_F(FileSetAquire, FallsBackToTheIncludingProjectsService) {
  auto rootOnly = service_->AquireFileSetByName("rootonly");
  ASSERT_TRUE(rootOnly);
  EXPECT_EQ(Underlying(rootOnly), root_->objects[1]);
  // The lock taken is the including project's, so its own users wait too.
  auto rootUser = std::async(std::launch::async, [this] {
    // Goes straight to the including project's objects, past service_, to show that both routes
    // share one lock. It releases at once, so finishing means that the lock was obtained.
    root_->ReleaseObject(root_->AquireProjectObject("RootOnly", "FileSetObject"));
  });
  EXPECT_TRUE(Blocked(rootUser));
  service_->ReleaseFileSet(rootOnly);
  EXPECT_TRUE(Finishes(rootUser));

  // By index the combined list reaches the including project's "Shared" (index 2), but the
  // acquisition goes by name, where the own file set of that name comes first.
  auto shared = service_->AquireFileSetByIndex(2);
  ASSERT_TRUE(shared);
  EXPECT_EQ(Underlying(shared), own_->objects[1]);
  service_->ReleaseFileSet(shared);
}

TEST_F(FileSetAquire, NotFoundAnswersNone) {
  EXPECT_EQ(service_->AquireFileSetByName("Absent"), nullptr);
  // The combined list has four entries, 0 to 3, so 4 is the first index past the end.
  for (int index : {-1, 4, 100}) EXPECT_EQ(service_->AquireFileSetByIndex(index), nullptr) << index;

  // Without a project-object service (gone, or never given) nothing is acquired or released.
  auto unlinked = std::make_shared<TKWFileSetServiceImpl>(own_, rootProject_);
  EXPECT_EQ(unlinked->AquireFileSetByName("Docs"), nullptr);
  auto held = service_->AquireFileSetByName("Docs");
  // The unlinked service has no way to the lock, so this release must do nothing and the other
  // thread below stays blocked until service_ releases.
  unlinked->ReleaseFileSet(held);
  auto other = UseElsewhere("Docs");
  EXPECT_TRUE(Blocked(other));
  service_->ReleaseFileSet(held);
  EXPECT_TRUE(Finishes(other));

  // The temporary is destroyed at the end of this statement and the service does not keep it
  // alive, so the acquisition below finds no project-object service.
  auto orphan = std::make_shared<TKWFileSetServiceImpl>(own_, rootProject_,
                                                        std::make_shared<testing::TFakeProjectObjects>());
  EXPECT_EQ(orphan->AquireFileSetByName("Docs"), nullptr);  // its service died with the temporary
}

TEST_F(FileSetAquire, ReleasingAFileSetThatIsNotRegisteredIsIgnored) {
  auto held = service_->AquireFileSetByName("Docs");
  ASSERT_TRUE(held);
  auto stranger = testing::NewFileSet("");
  stranger->Set_Name("Docs");
  // The stranger bears the name of the held file set but is another object. Releasing must go by
  // identity, since a release by name would unlock Docs while it is still in use.
  service_->ReleaseFileSet(std::make_shared<TKWFileSetWrapperImpl>(stranger));
  service_->ReleaseFileSet(nullptr);
  auto other = UseElsewhere("Docs");
  EXPECT_TRUE(Blocked(other));
  service_->ReleaseFileSet(held);
  EXPECT_TRUE(Finishes(other));
}

}  // namespace
}  // namespace quillon
