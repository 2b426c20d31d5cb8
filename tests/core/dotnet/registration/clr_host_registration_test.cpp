/*
 * Tests the registration that brings the managed runtime up: it registers the options, binds and
 * starts the runtime, prepares an application domain and registers the script engines last. A fake
 * runtime and stub frameworks take the place of the real ones, and the fixture swaps the
 * process-wide services for each test. A failure on the way leaves the engines unregistered but
 * the options in place. QLCoreCLRHostRegister raises the failure, while RegisterCLRHost answers
 * its text. The last test looks the entry point up in the loaded library.
 */
#include "core/dotnet/registration/clr_host_registration.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/actions/custom/custom_action_services.h"
#include "core/base/exception.h"
#include "core/dotnet/assembly_cache.h"
#include "core/dotnet/clr_host.h"
#include "core/dotnet/clr_options.h"
#include "core/dotnet/fake_clr_runtime.h"
#include "core/dotnet/stub_frameworks.h"
#include "core/options/options_fixture.h"
#include "core/scriptengines/engine/script_engine_provider.h"
#include "core/scripting/script_engine.h"

namespace quillon {
namespace {

using testing::FakeBinding;
using testing::FakeClrRuntime;
using testing::StubFrameWorks;

constexpr std::string_view kRequirement = " - Tessera requires at least version 2.0 of the .NET framework.";

class CLRHostRegistrationTest : public testing::OptionsFixture {
 protected:
  CLRHostRegistrationTest() {
    RegisterScriptEngineProviderTypes();
    // A new host for each test, because a second registration on the same host fails, as the first
    // test shows.
    savedHost_ = SetCLRHost(std::make_shared<TQLCLRHost>());
    // Made anew by the registration, from the sandbox's machine settings.
    savedCache_ = SetCoreAssemblyCache(nullptr);
    savedFrameWorks_ = SetDotNetFrameWorkInfoService(StubFrameWorks::WithV4());
  }
  ~CLRHostRegistrationTest() override {
    // The registration filled the .NET kind's entry, which outlives the test otherwise.
    SetUserActionImplClass(atDotNet, {});
    SetDotNetFrameWorkInfoService(savedFrameWorks_);
    SetCoreAssemblyCache(savedCache_);
    SetCLRHost(savedHost_);
  }

  static bool EngineRegistered(std::string_view language) {
    return TCoreScripting::Provider()->FindEngineClass(language) != nullptr;
  }
  // Turns the outcome into text. If nothing is thrown, the answer matches no expected message, so
  // the comparison fails and shows why.
  static std::string Failure() {
    try {
      QLCoreCLRHostRegister(false);
    } catch (const Exception& e) {
      return e.Message();
    }
    return "no exception";
  }

  // As a member it installs the fake binding before the constructor's body and removes it after
  // the destructor's body, so the services are swapped while the fake is in place.
  FakeClrRuntime runtime_;

 private:
  std::shared_ptr<IQLCLRHost> savedHost_;
  std::shared_ptr<IAssemblyCache> savedCache_;
  std::shared_ptr<IDotNetFrameWorkInfoService> savedFrameWorks_;
};

TEST_F(CLRHostRegistrationTest, StartsTheServerRuntimeAndTheDomainThenRegistersTheEngines) {
  EXPECT_FALSE(EngineRegistered("PowerShell"));
  QLCoreCLRHostRegister(false);
  // Comparing the whole list also proves that the runtime was bound exactly once.
  EXPECT_EQ(runtime_.Binding->Binds, (std::vector<FakeBinding::Bind>{{"v4.0.30319", "svr", 1}}));
  const auto domains = runtime_.Host->Domains();
  // An assertion that stops the test, since the next line reads the first element.
  ASSERT_EQ(domains.size(), 1u);
  EXPECT_EQ(domains[0].Domain->Name(), "Tessera5");
  EXPECT_TRUE(clr_options::CLROptions());
  EXPECT_TRUE(EngineRegistered("PowerShell"));
  EXPECT_TRUE(EngineRegistered("Python"));

  // The runtime is already running, so the second call fails with the same text as a runtime that
  // cannot start. The options from the first call remain.
  EXPECT_EQ(Failure(), "Unable to start the .NET CLR" + std::string(kRequirement));
  EXPECT_TRUE(clr_options::CLROptions());
}

TEST_F(CLRHostRegistrationTest, WithoutACustomDomainTheDefaultDomainServes) {
  // Written before the registration, which reads the setting to choose the domain.
  WriteMachineFile("[CLRHOST]\nUseCustomAppDomain=0\n");
  QLCoreCLRHostRegister(false);
  EXPECT_TRUE(runtime_.Host->Domains().empty());
  // The default domain still needs the private path for the framework's assemblies, here with v4.0
  // as its last folder.
  EXPECT_EQ(runtime_.Host->DefaultDomain()->PrivatePaths(), std::vector<std::string>{"ActionDefs/Assemblies/v4.0"});
  EXPECT_TRUE(EngineRegistered("Python"));
}

struct FailureCase {
  const char* name;
  // Runs after the fixture's constructor, so what it sets replaces the stubs put there. The
  // fixture's destructors undo it.
  std::function<void(FakeClrRuntime&)> arrange;
  std::string expected;
};

class CLRHostRegistrationFailureTest : public CLRHostRegistrationTest,
                                       public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CLRHostRegistrationFailureTest, RaisesAndRegistersNoEngine) {
  GetParam().arrange(runtime_);
  EXPECT_EQ(Failure(), GetParam().expected);
  EXPECT_FALSE(EngineRegistered("PowerShell"));
  EXPECT_FALSE(EngineRegistered("Python"));
  EXPECT_TRUE(clr_options::CLROptions()) << "the options are registered first";
}

// Runs the same cases through the other entry: no exception may escape, and the texts must be
// identical.
TEST_P(CLRHostRegistrationFailureTest, TheHostsFormAnswersTheTextInstead) {
  GetParam().arrange(runtime_);
  EXPECT_EQ(RegisterCLRHost(), GetParam().expected);
  EXPECT_FALSE(EngineRegistered("Python"));
}

TEST_F(CLRHostRegistrationTest, TheHostsFormAnswersNothingOnceTheRuntimeStarted) {
  EXPECT_EQ(RegisterCLRHost(), "");
  EXPECT_TRUE(EngineRegistered("PowerShell"));
  EXPECT_TRUE(EngineRegistered("Python"));
}

// The cases follow the order of the steps: choosing a framework, loading and starting the runtime,
// making the domain. Taking the fake binding out gives the same text as a library that does not
// load, so that message does not tell the two apart.
INSTANTIATE_TEST_SUITE_P(
    Failures, CLRHostRegistrationFailureTest,
    ::testing::Values(
        FailureCase{"NoFramework", [](FakeClrRuntime&) { SetDotNetFrameWorkInfoService(std::make_shared<StubFrameWorks>()); },
                    "Unable to load the CLR for .NET Framework version v4.0" + std::string(kRequirement)},
        FailureCase{"NoRuntimeLibrary", [](FakeClrRuntime& runtime) { runtime.Binding->Loadable = false; },
                    "Unable to start the .NET CLR" + std::string(kRequirement)},
        FailureCase{"TheProductsBinding", [](FakeClrRuntime&) { SetClrRuntimeBinding(nullptr); },
                    "Unable to start the .NET CLR" + std::string(kRequirement)},
        FailureCase{"NoDomain", [](FakeClrRuntime& runtime) { runtime.Host->RefuseDomains = true; },
                    "Unable to initialise the .NET CLR" + std::string(kRequirement)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CLRHostRegistrationEntryTest, IsFoundOnlyByItsOwnName) {
  // By its soname: the test program is position-dependent, so the address of a library
  // function taken here is the program's own stub, not the library's.
  void* core = ::dlopen("libquillon_core.so", RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so null means the
  // test program did not load it.
  ASSERT_NE(core, nullptr) << ::dlerror();
  void* entry = ::dlsym(core, "QLCoreCLRHostRegister");
  ASSERT_NE(entry, nullptr);
  Dl_info info{};
  // dladdr answers 0 on failure, unlike most calls of its kind.
  ASSERT_NE(::dladdr(entry, &info), 0);
  // dlsym on a handle also searches the library's dependencies, so the file name is needed to
  // prove that the core library itself holds the function.
  EXPECT_NE(std::string(info.dli_fname).find("libquillon_core.so"), std::string::npos) << info.dli_fname;
  EXPECT_STREQ(info.dli_sname, "QLCoreCLRHostRegister");
  EXPECT_EQ(::dlsym(core, "KWRegister"), nullptr);
  ::dlclose(core);
}

}  // namespace
}  // namespace quillon
