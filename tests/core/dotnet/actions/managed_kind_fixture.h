// What the .NET action tests start from: the package-defined action fixture with a fake
// managed runtime bound, a fresh host and assembly cache, and one assembly "TestActions"
// whose classes the tests add.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/actions/custom/user_action_fixture.h"
#include "core/dotnet/actions/dotnet_custom_action.h"
#include "core/dotnet/assembly_cache.h"
#include "core/dotnet/clr_host.h"
#include "core/dotnet/dotnet_framework.h"
#include "core/dotnet/fake_clr_runtime.h"
#include "core/dotnet/registration/clr_host_registration.h"
#include "core/dotnet/stub_frameworks.h"
#include "core/base/error_info.h"
#include "platform/clr/clr_exception.h"

namespace quillon::testing {

// A .NET-kind action whose protected steps a test calls.
class TTestDotNetAction : public TTestProgramActionOf<TKWDotNetCustomAction> {
 public:
  using TKWDotNetCustomAction::DoCustomLoaded;
};

// The failure a managed method leaves, as the runtime's interop raises it.
inline ECLRException ManagedFailure(const std::string& text) {
  return ECLRException::CreateEx(TErrorInfo{text, {}, "Managed", {}},
                                 std::make_shared<FakeException>(text, "at TestActions.Run()", "TestActions"));
}

// The runtime bound and the host started; the .NET kind is registered only by Register().
class ManagedKindRuntimeTest : public UserActionTest {
 protected:
  static constexpr const char* kAssembly = "TestActions";

  void SetUp() override {
    UserActionTest::SetUp();
    savedHost_ = SetCLRHost(std::make_shared<TQLCLRHost>());
    savedCache_ = SetCoreAssemblyCache(nullptr);
    savedFrameWorks_ = SetDotNetFrameWorkInfoService(StubFrameWorks::WithV4());
    SetUserActionImplClass(atDotNet, {});
    assembly_ = runtime_.Store->Add(kAssembly);
  }
  void TearDown() override {
    UserActionTest::TearDown();
    SetUserActionImplClass(atDotNet, {});
    SetDotNetFrameWorkInfoService(savedFrameWorks_);
    SetCoreAssemblyCache(savedCache_);
    SetCLRHost(savedHost_);
  }
  static void Register() { QLCoreCLRHostRegister(false); }

  // A type of the .NET kind whose class is className in the test assembly (or another).
  std::string LoadDotNetType(const std::string& base, const std::string& className,
                             const std::string& properties = "", const std::string& assembly = kAssembly) {
    TTypeSpec spec{.Name = "Managed", .ID = kTypeID, .Base = base, .Properties = properties, .Type = "DotNet",
                   .Extra = "progid=\"" + className + "\" assembly=\"" + assembly + "\""};
    return LoadPackage({spec});
  }
  // A standard and a decision type of one class, under two IDs.
  void LoadStandardAndDecision(const std::string& className) {
    const std::string extra = "progid=\"" + className + "\" assembly=\"" + std::string(kAssembly) + "\"";
    LoadPackage({TTypeSpec{.Name = "Managed", .ID = kTypeID, .Type = "DotNet", .Extra = extra},
                 TTypeSpec{.Name = "ManagedDecision", .ID = kDecisionTypeID, .Base = "Decision Action",
                           .Type = "DotNet", .Extra = extra}});
  }
  std::shared_ptr<TTestDotNetAction> NewDotNetAction(const std::string& typeID = kTypeID) {
    return NewAction<TTestDotNetAction>(typeID);
  }

  static constexpr const char* kTypeID = "{A2000000-0000-4000-8000-0000000000D1}";
  static constexpr const char* kDecisionTypeID = "{A2000000-0000-4000-8000-0000000000D2}";
  FakeClrRuntime runtime_;
  std::shared_ptr<FakeAssembly> assembly_;

 private:
  std::shared_ptr<IQLCLRHost> savedHost_;
  std::shared_ptr<IAssemblyCache> savedCache_;
  std::shared_ptr<IDotNetFrameWorkInfoService> savedFrameWorks_;
};

class ManagedKindTest : public ManagedKindRuntimeTest {
 protected:
  void SetUp() override {
    ManagedKindRuntimeTest::SetUp();
    Register();
  }
};

}  // namespace quillon::testing
