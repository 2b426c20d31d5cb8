// Services resolved inside a module loaded with dlopen(RTLD_LOCAL) are the ones this program
// registered with the core library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "core/ioc/core_ioc.h"
#include "core/ioc/ioc_exceptions.h"
#include "ioc_test_services.h"
#include "test_paths.h"

namespace quillon::ioc_test {
namespace {

// Counts constructions in this program; the serial numbers are taken from it.
std::atomic<int> gProbesMade{0};

// Carries a second interface, so that interface queries from both modules have something to find
// besides IPluginProbe.
class TPluginProbe : public IPluginProbe, public IPluginExtra {
 public:
  // The count is raised first, so serials start at 1 and tell instances apart even if an address
  // is reused.
  TPluginProbe() : serial_(++gProbesMade) {}
  int Serial() const override { return serial_; }

 private:
  int serial_;
};

class IoCPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    gProbesMade = 0;
    const std::string path = quillon::testing::TestPluginDir() + "/ioc_plugin.so";
    // RTLD_LOCAL keeps the module's symbols out of the global scope, so sharing cannot rest on
    // them. RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a test.
    module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    resolve_ = reinterpret_cast<ResolveProbeFunc>(dlsym(module_, "IocPluginResolveProbe"));
    release_ = reinterpret_cast<void (*)()>(dlsym(module_, "IocPluginReleaseProbe"));
    supportsExtra_ = reinterpret_cast<SupportsFunc>(dlsym(module_, "IocPluginSupportsExtra"));
    supportsUnrelated_ = reinterpret_cast<SupportsFunc>(dlsym(module_, "IocPluginSupportsUnrelated"));
    // The pointers are called without further checks, so a failed lookup must stop the test here.
    ASSERT_TRUE(resolve_ && release_ && supportsExtra_ && supportsUnrelated_);
  }
  void TearDown() override {
    // The container is emptied while the module is still loaded, so that nothing it holds can need
    // code that has been unmapped. The check below matters because TearDown also runs when SetUp
    // failed to load the module.
    TCoreIoC::ReleaseSingletons();
    if (module_) dlclose(module_);
  }

  // The module hands back the base interface through an output pointer. The cast restores
  // IPluginProbe and yields null if the object is of another kind.
  std::shared_ptr<IPluginProbe> ResolveInPlugin(const char* name = "") {
    std::shared_ptr<IInterface> result;
    resolve_(&result, name);
    return std::dynamic_pointer_cast<IPluginProbe>(result);
  }

  void* module_ = nullptr;
  ResolveProbeFunc resolve_ = nullptr;
  void (*release_)() = nullptr;
  SupportsFunc supportsExtra_ = nullptr;
  SupportsFunc supportsUnrelated_ = nullptr;
};

TEST_F(IoCPluginTest, SingletonIsTheSameObjectOnBothSides) {
  TCoreIoCRegister::RegisterType<IPluginProbe, TPluginProbe>(true);
  auto fromPlugin = ResolveInPlugin();
  ASSERT_NE(fromPlugin, nullptr);
  auto here = TCoreIoC::Resolve<IPluginProbe>();
  EXPECT_EQ(fromPlugin, here);
  EXPECT_EQ(ResolveInPlugin(), here);
  // Three resolves from two modules made one object.
  EXPECT_EQ(gProbesMade, 1);

  // The interface query answers alike in both modules.
  EXPECT_TRUE(supportsExtra_(here.get()));
  EXPECT_EQ(Supports<IPluginExtra>(here) != nullptr, supportsExtra_(here.get()));
  EXPECT_FALSE(supportsUnrelated_(here.get()));
  EXPECT_EQ(Supports<IPluginUnrelated>(here) != nullptr, supportsUnrelated_(here.get()));

  // A release in the plug-in is seen here, and the reverse.
  release_();
  auto second = TCoreIoC::Resolve<IPluginProbe>();
  // here still holds the first object, so a new one cannot have taken its address.
  EXPECT_NE(second, here);
  EXPECT_EQ(ResolveInPlugin(), second);
  TCoreIoC::ReleaseSingleton<IPluginProbe>();
  auto third = ResolveInPlugin();
  // Serial 1 was made first, 2 after the release in the module and 3 after the release here, this
  // time constructed by a call from the module.
  EXPECT_EQ(third->Serial(), 3);
  EXPECT_EQ(TCoreIoC::Resolve<IPluginProbe>(), third);
}

TEST_F(IoCPluginTest, TransientsAndNamesAcrossTheBoundary) {
  TCoreIoCRegister::RegisterType<IPluginProbe, TPluginProbe>(false, "Fresh");
  // Name matching ignores case across the boundary too: both spellings find "Fresh".
  auto first = ResolveInPlugin("FRESH");
  auto second = ResolveInPlugin("fresh");
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(gProbesMade, 2);
}

TEST_F(IoCPluginTest, FailuresRaisedInThePluginAreTheContainersOwn) {
  try {
    ResolveInPlugin();
    ADD_FAILURE() << "no exception";
  } catch (const EIoCResolutionException& e) {
    EXPECT_EQ(e.Message(), "No implementation registered for type IPluginProbe");
  }
  // A registration made after the plug-in first looked is found by it.
  TCoreIoCRegister::RegisterType<IPluginProbe, TPluginProbe>(true);
  // The failed lookup above must not be remembered by the module as a lasting answer.
  EXPECT_EQ(ResolveInPlugin(), TCoreIoC::Resolve<IPluginProbe>());
}

}  // namespace
}  // namespace quillon::ioc_test
