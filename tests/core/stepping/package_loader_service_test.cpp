/*
 * Loads real shared libraries through the package loader and checks what it registers, reports and
 * leaves open. The loader tests copy built plug-ins into a temporary folder, hand their paths to
 * the loader as a list separated by semicolons, and compare what the loader's callbacks gathered
 * in errors_ and feedback_. Further tests put a package off and check that the first look-up that
 * needs it loads it. The registries are process-wide singletons, so they are released and set up
 * again around each of these tests. The last two tests cover the load context and the list parser
 * without loading a library.
 */
#include "core/stepping/package_loader_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/actions/action_service.h"
#include "core/actions/base_action.h"
#include "core/options/options_list.h"
#include "core/options/options_service.h"
#include "core/scripting/dispatch_wrapper_registry.h"
#include "core/serialization/serialization_registry.h"
#include "core/ioc/core_ioc.h"
#include "core/actions/package_load_context.h"
#include "core/utils/deferred_packages.h"
#include "core/utils/temp_folder.h"
#include "core/variables/global_namespace_manager.h"
#include "core/variables/variable_interfaces.h"
#include "test_paths.h"

namespace quillon {
namespace {

using testing::TempFolder;

std::string BuiltPlugin(const std::string& name) { return quillon::testing::TestPluginDir() + "/" + name + ".so"; }

// Copies a built fixture package under another name, so each test loads its own file.
std::string CopyPlugin(const std::string& plugin, const TempFolder& folder, const std::string& name) {
  // The system loader tells libraries apart by file, so a copy is a library of its own with its
  // own static data. Two copies of the probe package therefore each count one initialization.
  const std::string target = folder / name;
  std::filesystem::copy_file(BuiltPlugin(plugin), target, std::filesystem::copy_options::overwrite_existing);
  return target;
}

// One call of the error callback. Package is the file, followed by the description in brackets
// when a library was loaded already; Error is empty in that case.
struct TErrorReport {
  TPackageErrorReason Reason;
  std::string Package;
  std::string Error;
};

class PackageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Released first, so that nothing registered by an earlier test is found. The action service
    // and the variable namespaces must be back before a package loads, because packages register
    // into them.
    TCoreIoC::ReleaseSingletons();
    action_service::RegisterTypes();
    RegisterGlobalNamespaceManager();
    loader_ = std::make_shared<TCorePackageLoaderService>();
    loader_->SetErrorCallback([this](TPackageErrorReason reason, const std::string& package, const std::string& error) {
      errors_.push_back({reason, package, error});
      return true;
    });
  }
  void TearDown() override {
    // The loader goes first, while the services that its packages registered into still exist.
    loader_.reset();
    TCoreIoC::ReleaseSingletons();
  }

  void Load(const std::string& list) {
    loader_->LoadPackages(false, true, [this](const std::string& text) { feedback_.push_back(text); }, list);
  }

  TempFolder folder_;
  std::shared_ptr<TCorePackageLoaderService> loader_;
  std::vector<TErrorReport> errors_;
  std::vector<std::string> feedback_;
};

TEST_F(PackageLoaderTest, LoadsTheLibrariesOfAListAndSkipsEverythingElseSilently) {
  const std::string a = CopyPlugin("package_probe_plugin", folder_, "a.so");
  const std::string b = CopyPlugin("package_probe_plugin", folder_, "B.SO");
  // Two libraries, one with its extension in capitals, then a definition file and empty entries.
  // The last two kinds are passed over without an error or a feedback line.
  Load(a + ";" + b + ";x.pkg;;");

  EXPECT_TRUE(errors_.empty());
  // An empty text closes the feedback once the list is done.
  EXPECT_EQ(feedback_, (std::vector<std::string>{"Loading  : " + a, "Loading  : " + b, ""}));
  EXPECT_TRUE(loader_->IsPackageLoaded(a));
  EXPECT_TRUE(loader_->IsPackageLoaded(b));
  EXPECT_EQ(loader_->GetKnownPackageDescriptions().Count(), 2);
  auto system = TCoreGlobalVariableNamespaceManager::Service()->GetSystemVariableNamespace();
  // Both copies run their registration, but the second finds the variable defined and leaves it
  // alone. The value is "host" because the load context says that this is not the IDE.
  ASSERT_TRUE(system->IsVariableDefined("PACKAGEPROBE"));
  EXPECT_EQ(system->GetVariableValue("PACKAGEPROBE").ToString(), "host");
  EXPECT_EQ(ActionServiceInternal()->GetCurrentPackage(), "");

  loader_->UnloadPackages();
  EXPECT_FALSE(loader_->IsPackageLoaded(a));
  // The probe package does not pin itself, so unloading really closes the file. The actions
  // package used further down would stay in memory.
  EXPECT_FALSE(TSharedLibrary::IsLoaded(a));
}

TEST_F(PackageLoaderTest, OneLibraryListedFromTwoFoldersLoadsOnce) {
  TempFolder other;
  const std::string first = CopyPlugin("package_probe_plugin", folder_, "same.so");
  const std::string second = CopyPlugin("package_probe_plugin", other, "same.so");
  // The paths differ but the file names are equal, and that is enough to count as the same
  // package. The text after "=" is the description that the report shows in brackets.
  Load(first + ";" + second + "=Second copy");

  EXPECT_EQ(feedback_, (std::vector<std::string>{"Loading  : " + first, ""}));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].Reason, erAlreadyLoaded);
  EXPECT_EQ(errors_[0].Package, second + " (Second copy)");
  EXPECT_EQ(errors_[0].Error, "");
  // The second file is turned away before it is opened.
  EXPECT_FALSE(TSharedLibrary::IsLoaded(second));

  Load(first);  // a second call finds the first line loaded already
  // Asserted, because the next line reads the second entry.
  ASSERT_GE(errors_.size(), 2u);
  EXPECT_EQ(errors_[1].Package, first + " (" + first + ")");  // a line without "=" describes itself
}

// A library that is no package, or whose initialization fails, is reported and closed again.
class PackageLoadFailureTest : public PackageLoaderTest,
                               public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(PackageLoadFailureTest, IsReportedAsALoadingErrorAndClosed) {
  const auto [plugin, reason] = GetParam();
  // An empty plug-in name stands for a file that was never copied, so opening it fails with the
  // system's own message.
  const std::string file = std::string(plugin).empty() ? folder_ / "missing.so"
                                                       : CopyPlugin(plugin, folder_, "broken.so");
  Load(file);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].Reason, erLoadingError);
  EXPECT_EQ(errors_[0].Package, file);
  // The loader's own errors name the file; an exception of the package passes as it is.
  if (std::string(plugin) != "package_failing_plugin") {
    EXPECT_NE(errors_[0].Error.find(file), std::string::npos) << errors_[0].Error;
  }
  // Each case has its own telling text: the system's message, the name of the absent entry point,
  // or the text of the exception thrown in Initialize.
  EXPECT_NE(errors_[0].Error.find(reason), std::string::npos) << errors_[0].Error;
  EXPECT_FALSE(loader_->IsPackageLoaded(file));
  // The two plug-in files could be opened, so here the loader must have closed them again after
  // the failure.
  EXPECT_FALSE(TSharedLibrary::IsLoaded(file));
  // A failure does not cut the feedback short; the closing empty text still comes.
  EXPECT_EQ(feedback_.back(), "");
}

// The first value names the plug-in to copy and the second a part of the error text expected for
// it.
INSTANTIATE_TEST_SUITE_P(Packages, PackageLoadFailureTest,
                         ::testing::Values(std::make_tuple("", "No such file"),
                                           std::make_tuple("package_noinit_plugin", "Initialize"),
                                           std::make_tuple("package_failing_plugin", "refuses to start")));

TEST_F(PackageLoaderTest, ALibraryWithoutRegistrationStaysLoadedWithoutHandleOrReport) {
  const std::string file = CopyPlugin("package_noregister_plugin", folder_, "plain.so");
  Load(file);
  EXPECT_TRUE(errors_.empty());
  // The library is open, but without a registration entry the loader keeps no handle for it. The
  // two checks differ on purpose: this one asks the loader, the next one asks the system.
  EXPECT_FALSE(loader_->IsPackageLoaded(file));
  EXPECT_TRUE(TSharedLibrary::IsLoaded(file));
}

TEST_F(PackageLoaderTest, ActionTypesOfAPackageCarryItsFileNameAndTheHostsCarryNone) {
  const std::string file = CopyPlugin("package_actions_plugin", folder_, "actions.so");
  auto context = std::make_shared<TPackageLoadContext>(false);
  const TModuleHandle handle = loader_->LoadPackage(file, context);
  // 1 is the answer for a package that is loaded already, so a fresh load has to give something
  // greater.
  EXPECT_GT(handle, 1u);
  EXPECT_EQ(ActionServiceInternal()->GetPackageByName("Package Probe Action"), file);
  // LoadPackage alone leaves the package current, so action types registered from here on would be
  // counted as its own.
  EXPECT_EQ(ActionServiceInternal()->GetCurrentPackage(), file);
  EXPECT_EQ(loader_->LoadPackage(file, context), 1u);  // loaded already

  // A list that loads nothing still ends by clearing the current package.
  Load("only-a-definition.pkg");
  EXPECT_EQ(ActionServiceInternal()->GetCurrentPackage(), "");
}

// A package put off until first needed: what each kind of need looks up, given a name that no
// registration answers.
struct TFirstNeed {
  // Becomes part of the file name and of the test name, so it may hold only letters, digits and
  // underscores.
  const char* Name;
  // A plain function pointer, so the look-ups below cannot capture anything; what they need comes
  // in as the loader.
  void (*LookUp)(ICorePackageLoaderService& loader);
};

class PackageFirstNeedTest : public PackageLoaderTest, public ::testing::WithParamInterface<TFirstNeed> {
 protected:
  void TearDown() override {
    // A test that stops early may leave a load pending, whose callback refers to locals of the
    // test. It is dropped before the base class lets go of the loader.
    DeferPackageLoad(nullptr);
    PackageLoaderTest::TearDown();
  }
};

TEST_P(PackageFirstNeedTest, LoadsThePackagePutOffOnceAndTheLookUpSeesItsRegistrations) {
  // This package pins itself in memory and outlives its test, so each kind of need gets a file of
  // its own; otherwise the check that it is not loaded yet could fail.
  const std::string file = CopyPlugin("package_actions_plugin", folder_, std::string("first_") + GetParam().Name + ".so");
  std::vector<std::string> feedback;
  loader_->DeferPackages(false, true, [&](const std::string& text) { feedback.push_back(text); }, file);
  // Names that something registered find it without loading anything.
  TSerializationRegistry::RegisterClassInfo(TKWAction::StaticClass(), "TKWAction", false);
  // Found under a name in other letter case, and a name that is found gives no reason to load what
  // was put off.
  EXPECT_EQ(TSerializationRegistry::FindClass("tkwaction"), &TKWAction::StaticClass());
  EXPECT_FALSE(TSharedLibrary::IsLoaded(file));

  // The one call that may trigger the load; the checks before it show the library closed and those
  // after it show it open.
  GetParam().LookUp(*loader_);

  EXPECT_TRUE(TSharedLibrary::IsLoaded(file));
  EXPECT_EQ(feedback, (std::vector<std::string>{"Loading  : " + file, ""}));
  EXPECT_EQ(ActionServiceInternal()->GetPackageByName("Package Probe Action"), file);
  EXPECT_EQ(ActionServiceInternal()->GetCurrentPackage(), "");
  EXPECT_TRUE(errors_.empty());
  // The load is used up, so later look-ups that find nothing do not start it again.
  EXPECT_FALSE(DeferredPackagesPending());
}

// The look-ups are of two kinds. Some ask for a single name that nothing answers; the others ask
// for a whole list, which is complete only when the packages put off are in it.
INSTANTIATE_TEST_SUITE_P(
    Needs, PackageFirstNeedTest,
    ::testing::Values(
        TFirstNeed{"serialize_name", [](ICorePackageLoaderService&) { TSerializationRegistry::FindClass("tnosuch"); }},
        TFirstNeed{"class_name",
                   [](ICorePackageLoaderService&) { TSerializationRegistry::FindClassByClassName("TNoSuch"); }},
        TFirstNeed{"action_name", [](ICorePackageLoaderService&) { ActionService()->GetActionClassByName("No Such"); }},
        TFirstNeed{"action_list",
                   [](ICorePackageLoaderService&) { Supports<ICoreActionServiceEx>(ActionService())->GetCategories(); }},
        TFirstNeed{"script_constants", [](ICorePackageLoaderService&) { TDispatchWrapperRegistry::Constants(); }},
        TFirstNeed{"option",
                   [](ICorePackageLoaderService&) {
                     // The fixture does not set up the options service, so this case brings it up
                     // and shuts it down itself.
                     RegisterOptionsService();
                     OptionsService()->GetOptionsObject("No", "Such");
                     ShutDownOptionsService();
                   }},
        TFirstNeed{"package_list", [](ICorePackageLoaderService& loader) { loader.GetKnownPackages(); }}),
    [](const ::testing::TestParamInfo<TFirstNeed>& info) { return std::string(info.param.Name); });

TEST_F(PackageLoaderTest, APackagePutOffThatFailsIsReportedWhenFirstNeeded) {
  const std::string file = folder_ / "missing.so";
  // Putting a package off does not look at the file, so the missing library goes unnoticed until
  // the look-up below. No feedback callback is given, and the load must cope with that.
  loader_->DeferPackages(false, true, nullptr, file);
  EXPECT_TRUE(errors_.empty());
  // The look-up itself does not fail with the package: it gives null, as for any unknown name, and
  // the error goes to the callback.
  EXPECT_EQ(TSerializationRegistry::FindClass("tnosuch"), nullptr);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].Reason, erLoadingError);
  EXPECT_EQ(errors_[0].Package, file);
}

TEST(PackageLoadContextTest, AddsVariablesToTheGlobalSystemGroup) {
  // This test has no fixture, so it clears the singletons itself, before and after.
  TCoreIoC::ReleaseSingletons();
  RegisterGlobalNamespaceManager();
  TPackageLoadContext context(true);
  EXPECT_TRUE(context.GetIsIDE());
  EXPECT_FALSE(context.IsSystemVariableDefined("CONTEXTPROBE"));
  context.AddSystemVariable("CONTEXTPROBE", "value", "a comment");
  // Added in capitals and asked for in lower case: variable names are compared without case.
  EXPECT_TRUE(context.IsSystemVariableDefined("contextprobe"));
  auto variable = TCoreGlobalVariableNamespaceManager::Service()->GetSystemVariableNamespace()->GetVariable("CONTEXTPROBE");
  ASSERT_TRUE(variable);
  EXPECT_EQ(variable->GetGroupName(), "System");
  EXPECT_EQ(variable->GetVariableType(), TVariableType::btVariant);
  EXPECT_EQ(variable->GetComment(), "a comment");
  TCoreIoC::ReleaseSingletons();
}

TEST(PackageListTest, SplitsAtSemicolonsAndFindsNamesWithoutCase) {
  TPackageList list;
  // Gives three lines: "a.so", an empty one and "b.so=Bee". An empty entry in the middle keeps its
  // place, while the semicolon at the end adds none.
  list.LoadFromCommaDelimitedList("a.so;;b.so=Bee;");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Line(1), "");
  EXPECT_EQ(list.PackageIndex("B.SO"), 2);
  EXPECT_EQ(list.Description(2), "Bee");
  // With true only packages that have a module handle count, so "b.so" is missing until one is set
  // below.
  EXPECT_FALSE(list.PackageInList("b.so", true));
  list.SetHModules(2, 7);
  // The part after "=" is left out of the comparison, so a whole list line can be passed as the
  // name.
  EXPECT_TRUE(list.PackageInList("b.so=anything", true));
  list.RemovePackage("A.so");
  EXPECT_EQ(list.PackageIndex("a.so"), -1);
}

}  // namespace
}  // namespace quillon
