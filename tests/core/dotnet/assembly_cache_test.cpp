/*
 * Runs the assembly cache against a fake runtime and checks what it asks of that runtime: which
 * domains are made, which names each domain loads and when one is unloaded. The fixture starts a
 * host, and each test builds a cache whose context reaches the host, the framework service and the
 * unload option through callbacks. A test can therefore change those fixture fields after the
 * cache exists. The domain is made on first need, so the tests call GetDomain or LoadAssembly
 * before they look at what the fake host recorded.
 */
#include "core/dotnet/assembly_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <thread>

#include "core/dotnet/clr_host.h"
#include "core/dotnet/fake_clr_runtime.h"
#include "core/dotnet/stub_frameworks.h"
#include "core/utils/temp_folder.h"
#include "platform/clr/clr_exception.h"

namespace quillon {
namespace {

using testing::FailManaged;
using testing::FakeClrRuntime;
using testing::StubFrameWorks;

// Tells its name and may leave the cache while it is told.
class RecordingListener : public IAppDomainUnloadNotify {
 public:
  RecordingListener(std::string name, std::vector<std::string>& told, IAssemblyCache* leaveFrom = nullptr)
      : name_(std::move(name)), told_(told), leaveFrom_(leaveFrom) {}
  void NotifyUnloadPending() override {
    // The name is recorded before the listener leaves, so one that removes itself still counts as
    // told for this unload.
    told_.push_back(name_);
    if (leaveFrom_) leaveFrom_->RemoveUnloadNotify(this);
  }

 private:
  std::string name_;
  // Held by reference, so the vector must outlive the listener.
  std::vector<std::string>& told_;
  // Null means the listener stays registered when it is told.
  IAssemblyCache* leaveFrom_;
};

class AssemblyCacheTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so the fake runtime is there before the host
  // starts.
  AssemblyCacheTest() { host_->Start("v4.0.30319", rtServer, 1); }

  // The callbacks capture the fixture and read its fields on each call, so the cache must not
  // outlive the fixture.
  std::shared_ptr<TKWAssemblyCache> NewCache(bool customDomain = true) {
    TAssemblyCacheContext context;
    context.Host = [this] { return host_; };
    context.FrameWorks = [this] { return frameworks_; };
    context.UnloadOnBuildEnd = [this] { return unloadOnBuildEnd_; };
    context.AppPath = app_.Path() + "/";
    context.UseCustomAppDomain = customDomain;
    return std::make_shared<TKWAssemblyCache>(context);
  }

  // Index 0 is the first domain made, and at() throws for an index that has no domain.
  std::vector<std::string> LoadsOfDomain(std::size_t index) { return runtime_.Host->Domains().at(index).Domain->Loads(); }

  // The file is left empty because the lookup in other version folders needs its presence and not
  // its content. The folder is created before the file is written into it.
  void PutAssemblyFile(const std::string& versionFolder, const std::string& file) {
    std::filesystem::create_directories(app_ / ("ActionDefs/Assemblies/" + versionFolder));
    app_.Write("ActionDefs/Assemblies/" + versionFolder + "/" + file, "");
  }

  // Declared first, so it is destroyed last and outlives the host that was started on it.
  FakeClrRuntime runtime_;
  std::shared_ptr<IQLCLRHost> host_ = std::make_shared<TQLCLRHost>();
  std::shared_ptr<IDotNetFrameWorkInfoService> frameworks_ = StubFrameWorks::WithV4();
  bool unloadOnBuildEnd_ = false;
  testing::TempFolder app_;
};

// Both spellings lead to one entry: the extension is dropped and case is ignored. The domain sees
// a single load, under the spelling of the first call, "TestAsm".
TEST_F(AssemblyCacheTest, ANameWithOrWithoutItsExtensionLoadsOnce) {
  auto stored = runtime_.Store->Add("TestAsm");
  auto cache = NewCache();
  std::shared_ptr<_Assembly> first, second;
  cache->LoadAssembly("TestAsm.dll", first);
  cache->LoadAssembly("testasm", second);
  EXPECT_EQ(first, stored);
  EXPECT_EQ(second, stored);
  EXPECT_EQ(LoadsOfDomain(0), std::vector<std::string>{"TestAsm"});
}

// The dot in "Version=1.0" must not be taken for the start of an extension. The second call adds
// no load, so the full display name also serves as the key.
TEST_F(AssemblyCacheTest, AFullDisplayNameReachesTheRuntimeWhole) {
  runtime_.Store->Add("A");
  auto cache = NewCache();
  std::shared_ptr<_Assembly> assembly;
  cache->LoadAssembly("A, Version=1.0", assembly);
  cache->LoadAssembly("A, Version=1.0", assembly);
  EXPECT_TRUE(assembly);
  EXPECT_EQ(LoadsOfDomain(0), std::vector<std::string>{"A, Version=1.0"});
}

TEST_F(AssemblyCacheTest, TheDomainIsMadeOnceAndAnewAfterAnUnload) {
  runtime_.Store->Add("Lib");
  auto cache = NewCache();
  auto domain = cache->GetDomain();
  ASSERT_TRUE(domain);
  EXPECT_EQ(cache->GetDomain(), domain);
  auto made = runtime_.Host->Domains();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].Domain->Name(), "Tessera5");
  // The application base keeps its trailing slash, and the private path is relative to it.
  EXPECT_EQ(made[0].ApplicationBase, app_.Path() + "/");
  EXPECT_EQ(made[0].Domain->PrivatePaths(), std::vector<std::string>{"ActionDefs/Assemblies/v4.0"});
  std::shared_ptr<_Assembly> assembly;
  cache->LoadAssembly("Lib", assembly);

  cache->UnloadDomain();
  EXPECT_EQ(runtime_.Host->Unloads, 1);
  // LoadAssembly makes the second domain by itself. "Lib" is loaded again there, which shows that
  // assemblies remembered for the old domain went with it.
  cache->LoadAssembly("Lib", assembly);
  EXPECT_TRUE(assembly);
  made = runtime_.Host->Domains();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[1].Domain->Name(), "Tessera5");
  EXPECT_EQ(made[1].Domain->PrivatePaths(), std::vector<std::string>{"ActionDefs/Assemblies/v4.0"});
  EXPECT_EQ(made[1].Domain->Loads(), std::vector<std::string>{"Lib"});

  // Clear lets go of the domain without unloading it: a third domain appears while the unload
  // count stays at 1.
  cache->Clear();
  cache->GetDomain();
  EXPECT_EQ(runtime_.Host->Domains().size(), 3u);
  EXPECT_EQ(runtime_.Host->Unloads, 1);
}

TEST_F(AssemblyCacheTest, ListenersAreToldInOrderAndOneMayLeaveWhileTold) {
  auto cache = NewCache();
  std::vector<std::string> told;
  auto a = std::make_shared<RecordingListener>("A", told);
  auto b = std::make_shared<RecordingListener>("B", told, cache.get());
  auto c = std::make_shared<RecordingListener>("C", told);
  auto gone = std::make_shared<RecordingListener>("Gone", told);
  cache->AddUnloadNotify(a);
  cache->AddUnloadNotify(b);
  cache->AddUnloadNotify(gone);
  cache->AddUnloadNotify(c);
  // The test held the last owner, so the cache does not keep listeners alive, and "Gone" is
  // missing from the names told below.
  gone.reset();
  cache->UnloadDomain();
  EXPECT_TRUE(told.empty()) << "no domain, nothing to tell";
  cache->GetDomain();
  cache->UnloadDomain();
  // B removes itself in the middle of the round, and C after it must still be told.
  EXPECT_EQ(told, (std::vector<std::string>{"A", "B", "C"}));
  cache->RemoveUnloadNotify(a.get());
  // Removing a listener that has already left does nothing.
  cache->RemoveUnloadNotify(a.get());
  cache->GetDomain();
  cache->UnloadDomain();
  // A was removed by the test and B by itself, so the second unload adds a single "C".
  EXPECT_EQ(told, (std::vector<std::string>{"A", "B", "C", "C"}));
}

// The default domain gets the private path as well, but neither the end of a run with the option
// on nor a direct UnloadDomain unloads it.
TEST_F(AssemblyCacheTest, WithoutACustomDomainTheDefaultDomainIsNeverUnloaded) {
  auto cache = NewCache(false);
  EXPECT_FALSE(cache->GetUseCustomAppDomain());
  EXPECT_EQ(cache->GetDomain(), runtime_.Host->DefaultDomain());
  EXPECT_EQ(runtime_.Host->DefaultDomain()->PrivatePaths(), std::vector<std::string>{"ActionDefs/Assemblies/v4.0"});
  unloadOnBuildEnd_ = true;
  cache->NotifyBuildEnd();
  cache->UnloadDomain();
  EXPECT_EQ(runtime_.Host->Unloads, 0);
  EXPECT_TRUE(runtime_.Host->Domains().empty());
}

TEST_F(AssemblyCacheTest, TheEndOfARunUnloadsOnlyWhenTheOptionsAsk) {
  auto cache = NewCache();
  cache->GetDomain();
  cache->NotifyBuildEnd();
  EXPECT_EQ(runtime_.Host->Unloads, 0);
  // The option is read again at each end of a run, so the same cache now unloads the domain it
  // kept a moment ago.
  unloadOnBuildEnd_ = true;
  cache->NotifyBuildEnd();
  EXPECT_EQ(runtime_.Host->Unloads, 1);
}

TEST_F(AssemblyCacheTest, NoFrameworkOrNoDomainMeansNoAssemblies) {
  // A stub without frameworks has no v4.0, so GetDomain raises before any domain is asked for.
  frameworks_ = std::make_shared<StubFrameWorks>();
  auto cache = NewCache();
  try {
    cache->GetDomain();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), ".NET Framework v4.0 not found.");
  }
  frameworks_ = StubFrameWorks::WithV4();
  // A refused domain is no exception: EnsureDomain answers false, GetDomain gives null and
  // LoadAssembly leaves the assembly empty, even though the store holds "Lib".
  runtime_.Host->RefuseDomains = true;
  runtime_.Store->Add("Lib");
  EXPECT_FALSE(cache->EnsureDomain());
  EXPECT_FALSE(cache->GetDomain());
  std::shared_ptr<_Assembly> assembly;
  cache->LoadAssembly("Lib", assembly);
  EXPECT_FALSE(assembly);
}

TEST_F(AssemblyCacheTest, AMissingAssemblyNamesTheOtherVersionFoldersThatHoldIt) {
  // Of these folders the message names v2.0 and v3.5, sorted rather than in the order written
  // here. "1.0" lacks the leading v and is left out, and v4.0 holds a different file.
  PutAssemblyFile("v3.5", "Only.dll");
  PutAssemblyFile("v2.0", "Only.dll");
  PutAssemblyFile("1.0", "Only.dll");
  PutAssemblyFile("v4.0", "Other.dll");
  const std::string missing = "File or assembly name Only, or one of its dependencies, was not found.";
  auto cache = NewCache();
  std::shared_ptr<_Assembly> assembly;
  try {
    cache->LoadAssembly("Only.dll", assembly);
    FAIL() << "no exception";
  } catch (const ECLRException& e) {
    EXPECT_EQ(e.Message(), missing +
                               " Assembly Only is only available under CLR version(s) v2.0, v3.5. To change your CLR "
                               "version, go to Tools->Options->Dot Net Tools->CLR Hosting.");
    EXPECT_FALSE(e.StackTrace().empty());
  }
  try {
    // No folder holds this name, so the message ends without the hint about other versions.
    cache->LoadAssembly("Nowhere", assembly);
    FAIL() << "no exception";
  } catch (const ECLRException& e) {
    EXPECT_EQ(e.Message(), "File or assembly name Nowhere, or one of its dependencies, was not found.");
  }
}

TEST_F(AssemblyCacheTest, OtherLoadFailuresPassUnchangedAndAnEmptyLoadKeepsNothing) {
  auto cache = NewCache();
  auto domain = std::dynamic_pointer_cast<testing::FakeDomain>(cache->GetDomain());
  ASSERT_TRUE(domain);
  // A failure other than a missing file keeps its own message, with no version hint added.
  domain->FailLoads([] { return FailManaged(COR_E_EXCEPTION, "Boom"); });
  std::shared_ptr<_Assembly> assembly;
  try {
    cache->LoadAssembly("Lib", assembly);
    FAIL() << "no exception";
  } catch (const ECLRException& e) {
    EXPECT_EQ(e.Message(), "Boom");
  }
  // Success without an assembly is not remembered, so both calls reach the domain. With the failed
  // call before them that makes three loads of "Lib".
  domain->FailLoads([] { return S_OK; });
  cache->LoadAssembly("Lib", assembly);
  cache->LoadAssembly("Lib", assembly);
  EXPECT_FALSE(assembly);
  EXPECT_EQ(domain->Loads(), (std::vector<std::string>{"Lib", "Lib", "Lib"}));
}

TEST_F(AssemblyCacheTest, ACallIntoAnUnloadedDomainMakesTheProcessCacheStartOver) {
  runtime_.Store->Add("Lib");
  auto cache = NewCache();
  auto saved = SetCoreAssemblyCache(cache);
  auto domain = std::dynamic_pointer_cast<testing::FakeDomain>(cache->GetDomain());
  domain->MarkUnloaded();
  std::shared_ptr<_Assembly> assembly;
  // The call that meets the unloaded domain still fails; the cache starts over for the next call.
  EXPECT_THROW(cache->LoadAssembly("Lib", assembly), ECLRException);
  cache->LoadAssembly("Lib", assembly);
  EXPECT_TRUE(assembly);
  // Two domains and no unload: the dead domain is dropped, not unloaded a second time.
  EXPECT_EQ(runtime_.Host->Domains().size(), 2u);
  EXPECT_EQ(runtime_.Host->Unloads, 0);
  SetCoreAssemblyCache(saved);
}

TEST_F(AssemblyCacheTest, EightThreadsLoadingTwentyNamesLoadEachOnce) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) {
    names.push_back("Asm" + std::to_string(i));
    runtime_.Store->Add(names.back());
  }
  auto cache = NewCache();
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread appends to its own inner vector and needs no
  // lock.
  std::vector<std::vector<std::shared_ptr<_Assembly>>> seen(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      std::vector<std::string> order = names;
      // Seeding with the thread number gives each thread its own order, so the threads ask for
      // different names at the same time.
      std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(t)));
      for (const std::string& name : order) {
        std::shared_ptr<_Assembly> assembly;
        cache->LoadAssembly(name + ".dll", assembly);
        seen[std::size_t(t)].push_back(assembly);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_EQ(runtime_.Host->Domains().size(), 1u);
  auto loads = LoadsOfDomain(0);
  // The load order depends on scheduling, so both lists are sorted as text, which puts "Asm10"
  // before "Asm2". The 160 calls must come down to 20 loads, one for each name.
  std::sort(loads.begin(), loads.end());
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(loads, expected);
  for (const auto& assemblies : seen) {
    EXPECT_EQ(assemblies.size(), 20u);
    for (const auto& assembly : assemblies) EXPECT_TRUE(assembly);
  }
}

}  // namespace
}  // namespace quillon
