/*
 * Follows the process-wide wrapper factory from its first use to its renewal after an unload.
 * WrapperFactory() starts a runtime if none is running, loads the bridge assembly through the
 * process's assembly cache and creates the managed factory in it; WrapObject then hands that
 * factory a script object and a class handle. The fixture puts its own host and cache in the
 * process-wide places and restores the old ones afterwards. A test has to provide the bridge
 * before its first successful WrapperFactory() call.
 */
#include "core/dotnet/bridge/dotnet_wrapper_factory.h"

#include <gtest/gtest.h>

#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/weak_referenced_object.h"
#include "core/dotnet/clr_host.h"
#include "core/dotnet/fake_clr_runtime.h"
#include "core/dotnet/stub_frameworks.h"
#include "core/scripting/class_handles.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/utils/temp_folder.h"
#include "platform/clr/clr_exception.h"

namespace quillon {

// Serves as the object to wrap and also as an instance that is no wrapper factory.
class TWrapped : public TWeakReferencedObject, public TObject {
  QUILLON_CLASS(TWrapped, TObject)
 public:
  int32_t Value = 3;
};
QUILLON_IMPLEMENT_CLASS(TWrapped) { c.Property("Value", &TWrapped::Value); }

namespace {

using testing::FakeBinding;
using testing::FakeClrRuntime;

constexpr const char* kFactoryType = "Quillon.ManagedScriptHost.NativeBridge.WrapperFactory";

// The managed factory: it wraps by keeping what it was given, and asks back for the class.
class FakeManagedFactory : public IWrapperFactory {
 public:
  // Records its arguments and, while the call is still running, asks the native side which class
  // the handle stands for.
  HRESULT CreateWrapper(const std::shared_ptr<IInterface>& dispatch, TClassHandle classHandle,
                        TVariant& wrapper) override {
    Dispatch = dispatch;
    Handle = classHandle;
    std::shared_ptr<INativeClassInfo> info;
    // ClassName stays empty if no class info factory was set beforehand or if the handle is
    // unknown.
    if (classInfoFactory_ && classInfoFactory_->GetNativeClassInfo(classHandle, info) == S_OK) {
      info->Get_ClassName(ClassName);
    }
    wrapper = TVariant("wrapped");
    return S_OK;
  }
  HRESULT SetClassInfoFactory(const std::shared_ptr<INativeClassInfoFactory>& factory) override {
    classInfoFactory_ = factory;
    return S_OK;
  }
  std::shared_ptr<IInterface> Dispatch;
  TClassHandle Handle = 0;
  std::string ClassName;

 private:
  std::shared_ptr<INativeClassInfoFactory> classInfoFactory_;
};

class WrapperFactoryTest : public ::testing::Test {
 protected:
  WrapperFactoryTest() {
    // A factory left from earlier use is released before the host and cache are replaced, so no
    // test starts with one bound to another cache.
    ReleaseWrapperFactory();
    savedHost_ = SetCLRHost(std::make_shared<TQLCLRHost>());
    TAssemblyCacheContext context;
    // The host is looked up at each call, so the cache follows whichever host is installed at that
    // moment.
    context.Host = [] { return CLRHost(); };
    context.FrameWorks = [] { return testing::StubFrameWorks::WithV4(); };
    context.UnloadOnBuildEnd = [] { return false; };
    context.AppPath = app_.Path() + "/";
    cache_ = std::make_shared<TKWAssemblyCache>(context);
    savedCache_ = SetCoreAssemblyCache(cache_);
    TDispatchWrapperRegistry::Cleanup();
  }
  ~WrapperFactoryTest() override {
    // The factory goes first, while this fixture's cache and host are still installed; those are
    // then put back in reverse order.
    ReleaseWrapperFactory();
    SetCoreAssemblyCache(savedCache_);
    SetCLRHost(savedHost_);
    TDispatchWrapperRegistry::Cleanup();
  }

  // The bridge assembly, whose factory type makes what make gives.
  void ProvideBridge(std::function<TVariant()> make) {
    runtime_.Store->Add("QLManagedScriptHost")->AddType(kFactoryType, std::move(make));
  }
  std::shared_ptr<FakeManagedFactory> ProvideManagedFactory() {
    auto managed = std::make_shared<FakeManagedFactory>();
    // The lambda shares ownership, so the object the test inspects is the same one the runtime
    // hands out.
    ProvideBridge([managed] { return TVariant::FromDispatch(managed); });
    return managed;
  }

  FakeClrRuntime runtime_;
  testing::TempFolder app_;
  std::shared_ptr<TKWAssemblyCache> cache_;
  std::shared_ptr<IQLCLRHost> savedHost_;
  std::shared_ptr<IAssemblyCache> savedCache_;
};

TEST_F(WrapperFactoryTest, WithoutARunningRuntimeTheFactoryStartsTheOlderOne) {
  ProvideManagedFactory();
  ASSERT_TRUE(WrapperFactory());
  // The default start asks for the workstation flavour with flags 0.
  EXPECT_EQ(runtime_.Binding->Binds, (std::vector<FakeBinding::Bind>{{"v2.0.50727", "wks", 0}}));
  EXPECT_EQ(WrapperFactory(), WrapperFactory());
}

TEST_F(WrapperFactoryTest, ARuntimeStartedByTheRegistrationIsNotStartedAgain) {
  ProvideManagedFactory();
  ASSERT_TRUE(CLRHost()->Start("v4.0.30319", rtServer, 1));
  WrapperFactory();
  // One bind and one start in total, both from the explicit Start above.
  EXPECT_EQ(runtime_.Binding->Binds.size(), 1u);
  EXPECT_EQ(runtime_.Host->Starts, 1);
}

TEST_F(WrapperFactoryTest, WrapsTheObjectsScriptObjectWithItsClassHandle) {
  auto managed = ProvideManagedFactory();
  auto object = std::make_shared<TWrapped>();
  const TVariant wrapper = WrapperFactory()->WrapObject(object);
  EXPECT_EQ(wrapper.ToString(), "wrapped");
  EXPECT_TRUE(managed->Dispatch);
  EXPECT_EQ(managed->Handle, TClassHandles::HandleOf(TWrapped::StaticClass()));
  // The name can arrive only if the class info factory was set before CreateWrapper and the handle
  // led back to the class.
  EXPECT_EQ(managed->ClassName, "TWrapped");
}

TEST_F(WrapperFactoryTest, AnInstanceThatIsNoWrapperFactoryIsRefusedAndTriedAgainLater) {
  bool proper = false;
  auto managed = std::make_shared<FakeManagedFactory>();
  // The maker captures by reference, so switching proper changes what the next creation returns.
  ProvideBridge([&] {
    return proper ? TVariant::FromDispatch(managed) : TVariant::FromDispatch(std::make_shared<TWrapped>());
  });
  try {
    WrapperFactory();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Managed WrapperFactory object not available.");
  }
  proper = true;
  // The failed attempt leaves nothing behind, so this call creates a new instance and succeeds.
  EXPECT_TRUE(WrapperFactory());
}

TEST_F(WrapperFactoryTest, AMissingBridgeAssemblyRaisesTheCachesError) {
  try {
    // Nothing was added to the store, so the cache's own exception comes through with its message
    // unchanged.
    WrapperFactory();
    FAIL() << "no exception";
  } catch (const ECLRException& e) {
    EXPECT_EQ(e.Message(), "File or assembly name QLManagedScriptHost, or one of its dependencies, was not found.");
  }
}

TEST_F(WrapperFactoryTest, AfterAnUnloadANewFactoryLoadsTheBridgeAgain) {
  ProvideManagedFactory();
  auto first = WrapperFactory();
  cache_->UnloadDomain();
  auto second = WrapperFactory();
  // The first factory is still held here, so the two pointers cannot match through a reused
  // address.
  EXPECT_NE(first, second);
  const auto domains = runtime_.Host->Domains();
  ASSERT_EQ(domains.size(), 2u);
  EXPECT_EQ(domains[0].Domain->Loads(), std::vector<std::string>{"QLManagedScriptHost"});
  EXPECT_EQ(domains[1].Domain->Loads(), std::vector<std::string>{"QLManagedScriptHost"});
  // Letting the old factory go must not disturb the current one. The second is still held when it
  // is compared with the third.
  first.reset();
  cache_->UnloadDomain();
  EXPECT_NE(WrapperFactory(), second);
}

}  // namespace
}  // namespace quillon
