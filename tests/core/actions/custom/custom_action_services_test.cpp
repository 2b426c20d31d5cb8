/*
 * Exercises the service that loads action packages: scanning a folder, loading a list of files or
 * a stream, registering the action types, options and property sets found, and reloading them
 * later. The tests write small packages to a temporary folder, load them and ask two places for
 * the result: the service's own index of definitions and the action registry that knows which
 * types can be created. Problems are gathered through the error callback, so their order and
 * wording can be compared. The saved package list is read back from the options to see what a load
 * changed there. The last test reloads while other threads look definitions up.
 */
#include "core/actions/custom/custom_action_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/actions/action_service.h"
#include "core/base/reflection/class_builder.h"
#include "core/actions/custom/services_fixture.h"
#include "core/base/exception.h"
#include "core/contracts/package_loader_interface.h"
#include "core/options/options_service.h"
#include "core/serialization/serialization_registry.h"
#include "core/variables/propertysets/property_set_service_interfaces.h"

namespace quillon::testing {

QUILLON_IMPLEMENT_CLASS(TPackageProbeAction) {}

namespace {

using V = std::vector<std::string>;

// The tests below read an empty name as "not registered". It is asked of the action registry, not
// of the package service's index.
std::string RegisteredName(const std::string& typeID) {
  return ActionServiceInternal()->GetActionNameByTypeID(typeID);
}

// The scan's four packages: a.pkg (2 types), b.pkgx (1), c.pkg (a new type, then one of
// a.pkg's) and d.pkg, whose plug-in does not exist.
class ServicesScanTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    a_ = MakePackage("A", {"A1", "A2"});
    b_ = MakePackage("B", {"B1"});
    // An entry "Name=ID" gives the type that ID instead of a new one, so C2 carries the ID of A1
    // and is the duplicate.
    c_ = MakePackage("C", {"C1", "C2=" + a_->GetAction(0)->GetActionID()});
    d_ = MakePackage("D", {"D1"});
    // Nothing is ever written at this path, so loading the package has to fail at its plug-in.
    d_->SetAssociatedBPL(folder_ / "missing.so");
    // Both file extensions, .pkg and .pkgx, are used, as the scan has to pick up either.
    Save(a_, "a.pkg");
    Save(b_, "b.pkgx");
    Save(c_, "c.pkg");
    Save(d_, "d.pkg");
  }
  std::string ID(const std::shared_ptr<IKWUserActionPackageDef>& package, int index) {
    return package->GetAction(index)->GetActionID();
  }

  std::shared_ptr<IKWUserActionPackageDef> a_, b_, c_, d_;
};

TEST_F(ServicesScanTest, TheFolderScanRegistersWhatIsNewAndReportsTheRest) {
  std::vector<std::string> feedback;
  services_->SetPackageFeedbackCallback([&](const std::string& text) { feedback.push_back(text); });
  // The scan answers false because two of the four packages were reported, though the others did
  // load.
  EXPECT_FALSE(services_->LoadPackages(folder_.Path(), false, false, ""));

  // The four types that must be both registered and indexed: A1, A2, B1 and C1. With C2 a
  // duplicate and D1 not loaded, the count below is 4.
  for (const std::string& id : {ID(a_, 0), ID(a_, 1), ID(b_, 0), ID(c_, 0)}) {
    EXPECT_NE(RegisteredName(id), "") << id;
    EXPECT_NE(services_->FindActionDef(id), nullptr) << id;
  }
  EXPECT_EQ(RegisteredName(ID(d_, 0)), "");
  EXPECT_EQ(services_->FindActionDef(ID(d_, 0)), nullptr);
  EXPECT_EQ(services_->GetActionCount(), 4) << ::testing::PrintToString(Texts());
  // The duplicate stays a's.
  ASSERT_NE(services_->FindActionPackage(ID(a_, 0)), nullptr);
  EXPECT_EQ(services_->FindActionPackage(ID(a_, 0))->GetName(), "A");

  // c.pkg is reported before d.pkg. The duplicate is a warning with an empty package argument, and
  // the missing plug-in a loading error that names its file.
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[0].Reason, erCustomErrorMessage);
  EXPECT_EQ(reports_[0].Package, "");
  EXPECT_EQ(reports_[0].Text, "WARNING : " + (folder_ / "c.pkg") +
                                  " contains actions which are already loaded. The duplicate actions will not be "
                                  "loaded. To rectify, go to Tools -> Package Manager and check for duplicate files.");
  EXPECT_EQ(reports_[1].Reason, erLoadingError);
  EXPECT_EQ(reports_[1].Package, folder_ / "d.pkg");
  // Only the start is compared, since the rest of the message is not fixed here.
  EXPECT_EQ(reports_[1].Text.rfind("Package associated BPL could not be loaded: ", 0), 0u) << reports_[1].Text;
  EXPECT_EQ(feedback.front(), "Loading new package from " + (folder_ / "a.pkg") + "...");

  // The packages that loaded joined the saved list, named after their packages.
  auto saved = TCoreIoC::Resolve<IKWPackagesList>();
  saved->LoadFromOptions();
  ASSERT_GE(saved->KnownPackageIndex(folder_ / "a.pkg"), 0);
  EXPECT_EQ(saved->GetDescription(saved->KnownPackageIndex(folder_ / "a.pkg")), "A");
  EXPECT_GE(saved->KnownPackageIndex(folder_ / "b.pkgx"), 0);
  // c.pkg stays out of the saved list although its new type C1 was loaded; the duplicate alone is
  // enough for that.
  EXPECT_EQ(saved->KnownPackageIndex(folder_ / "c.pkg"), -1);
  EXPECT_EQ(saved->KnownPackageIndex(folder_ / "d.pkg"), -1);
}

TEST_F(ServicesScanTest, AnExplicitListNeitherScansNorTouchesTheSavedList) {
  // The list is separated by semicolons. The .so entry passes without a report, the missing
  // package gives a warning, and a.pkg is not loaded although it lies in the folder.
  services_->LoadPackages(folder_.Path(), false, true,
                          (folder_ / "b.pkgx") + ";libKWFile.so;" + (folder_ / "gone.pkg"));
  EXPECT_NE(services_->FindActionDef(ID(b_, 0)), nullptr);
  EXPECT_EQ(services_->FindActionDef(ID(a_, 0)), nullptr);
  EXPECT_EQ(Texts(), V{"WARNING : Package file " + (folder_ / "gone.pkg") +
                       " not found. This package has been removed from the Package Manager."});
  auto saved = TCoreIoC::Resolve<IKWPackagesList>();
  saved->LoadFromOptions();
  // Not even b.pkgx, which did load, is added to the saved list.
  EXPECT_EQ(saved->GetCount(), 0);
}

TEST_F(ServicesTest, TheSavedListDropsAMissingFileOnlyWithACallback) {
  auto saved = TCoreIoC::Resolve<IKWPackagesList>();
  saved->AddPackage(folder_ / "gone.pkg", "Gone", true);
  saved->SaveToOptions();
  // An empty folder, so that the scan itself finds nothing and the saved entry is the only package
  // in question.
  const std::string empty = folder_ / "empty";
  std::filesystem::create_directory(empty);

  services_->SetPackageErrorCallback(nullptr);
  services_->LoadPackages(empty, false, false, "");
  saved = TCoreIoC::Resolve<IKWPackagesList>();
  saved->LoadFromOptions();
  // With no callback there is nobody to tell about the missing file, so the entry stays. The
  // second load has a callback that answers true, and the entry is gone.
  EXPECT_EQ(saved->GetCount(), 1);

  services_->SetPackageErrorCallback([](TPackageErrorReason, const std::string&, const std::string&) { return true; });
  services_->LoadPackages(empty, false, false, "");
  saved = TCoreIoC::Resolve<IKWPackagesList>();
  saved->LoadFromOptions();
  EXPECT_EQ(saved->GetCount(), 0);
}

TEST_F(ServicesTest, ARetiredTypeIDFindsTheTypeThatReplacedIt) {
  // The type is given the replacement ID itself, and the lookups then use the retired one, in
  // upper and in lower case.
  auto package = MakePackage("Aliased", {"New={C6516A51-70C0-4193-A8D8-6A3BFF720BE5}"});
  services_->LoadPackages("", false, false, Save(package, "aliased.pkg"));
  for (const std::string& retired : {"{297A4EA8-D222-452B-8757-BBC55790FE20}", "{297a4ea8-d222-452b-8757-bbc55790fe20}"}) {
    auto found = services_->FindActionDef(retired);
    ASSERT_NE(found, nullptr) << retired;
    EXPECT_EQ(found->GetActionName(), "New");
    EXPECT_EQ(services_->ResolveActionTypeID(retired), "{C6516A51-70C0-4193-A8D8-6A3BFF720BE5}");
  }
  // An ID with no replacement comes back unchanged, so a caller can resolve any ID without
  // checking first.
  EXPECT_EQ(services_->ResolveActionTypeID("{X}"), "{X}");
  // Loading just the listed file does not mark the service as loaded.
  EXPECT_FALSE(services_->GetLoaded());
  EXPECT_EQ(services_->GetLoadErrorCount(), 0);
}

TEST_F(ServicesTest, AKindWithoutAClassIsIndexedButNotRegistered) {
  auto package = MakePackage("Net", {"N1"});
  package->GetAction(0)->SetActionImplType(atDotNet);
  auto options = package->GetOptions();
  // Gives the options real content, so that they are left out because of the action kind and not
  // for being empty.
  options->NewProperty("Setting", TKWUserActionPropertyType::ptString, false);
  options->SetOptionTitle("Net Settings");
  options->SetCategory("Nets");
  const int before = OptionsDef()->GetOptionInfoCount();
  services_->LoadPackages("", false, false, Save(package, "net.pkg"));
  const std::string id = package->GetAction(0)->GetActionID();
  EXPECT_NE(services_->FindActionDef(id), nullptr);
  // The definition can be found although the type cannot be created, so code that gets a
  // definition may not assume a registered class behind it. The options are skipped as well.
  EXPECT_EQ(RegisteredName(id), "");
  EXPECT_EQ(services_->FindOptionsDef(options->GetOptionGUID()), nullptr);
  EXPECT_EQ(OptionsDef()->GetOptionInfoCount(), before);
}

TEST_F(ServicesTest, OptionsRegisterUnderCategoryAndTitleOnlyWithContent) {
  auto bare = MakePackage("Bare", {"X1"});
  auto withOptions = MakePackage("Opt", {"O1"});
  auto options = withOptions->GetOptions();
  options->NewProperty("Server", TKWUserActionPropertyType::ptString, false);
  options->SetOptionTitle("Servers");
  options->SetCategory("Deploy");
  // Other options may be registered already, so the test compares with the count before the load
  // and not with a fixed number.
  const int before = OptionsDef()->GetOptionInfoCount();
  services_->LoadPackages("", false, false, Save(bare, "bare.pkg") + ";" + Save(withOptions, "opt.pkg"));
  ASSERT_EQ(OptionsDef()->GetOptionInfoCount(), before + 1);
  // A package without option properties registers no options, so only one of the two adds to the
  // count.
  EXPECT_EQ(services_->FindOptionsDef(bare->GetOptions()->GetOptionGUID()), nullptr);
  // The lookup uses the ID in lower case and must find the package all the same.
  EXPECT_EQ(services_->FindOptionsPackage(LowerAscii(options->GetOptionGUID()))->GetName(), "Opt");
  bool found = false;
  for (int i = 0; i < OptionsDef()->GetOptionInfoCount(); ++i) {
    // The registered name is the category, a backslash and the title.
    found = found || OptionsDef()->GetOptionInfo(i)->Name == "Deploy\\Servers";
  }
  EXPECT_TRUE(found);
}

TEST_F(ServicesTest, PropertySetTypesRegisterOnceByName) {
  auto first = MakePackage("First", {"F1"});
  // Both packages define a set of the same name with different properties, so the property found
  // afterwards tells whose definition was kept.
  first->NewPropertySet("Server Info")->NewProperty("Host", TKWUserActionPropertyType::ptString, false);
  auto second = MakePackage("Second", {"S1"});
  second->NewPropertySet("Server Info")->NewProperty("Port", TKWUserActionPropertyType::ptString, false);
  services_->LoadPackages("", false, false, Save(first, "first.pkg") + ";" + Save(second, "second.pkg"));
  auto registry = TCoreIoC::Resolve<IKWPropertySetTypeRegistry>();
  auto def = registry->GetUserPropertySetDef("Server Info");
  ASSERT_NE(def, nullptr);
  ASSERT_EQ(def->GetPropertyCount(), 1);
  // The first package loaded wins: "Host" is there, and "Port" is neither added nor put in its
  // place.
  EXPECT_EQ(def->GetPropertyName(0), "Host");
  // The serialization name is built from the set's name in lower case without the space, so
  // "Server Info" ends as "serverinfo".
  EXPECT_EQ(first->GetPropertySet(0)->GetSerializationName(), "propertyset.serverinfo");
}

TEST_F(ServicesTest, ReloadKeepsAnUnchangedPackageAndReloadsANewerOne) {
  auto package = MakePackage("R", {"R1", "R2"});
  const std::string file = Save(package, "r.pkg");
  const std::string kept = package->GetAction(0)->GetActionID();
  const std::string dropped = package->GetAction(1)->GetActionID();
  services_->LoadPackages("", false, false, file);
  auto before = services_->FindActionDef(kept);
  ASSERT_NE(before, nullptr);
  EXPECT_TRUE(services_->ReloadPackage(file));
  // The same address as before: a file that has not changed is left alone, though the reload still
  // answers true.
  EXPECT_EQ(services_->FindActionDef(kept), before);

  package->DeleteAction(1);
  package->SaveToFile(file, false);
  // Moves the file time two seconds on, because a rewrite right after the first save could leave a
  // time too close to count as newer.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
  EXPECT_TRUE(services_->ReloadPackage(file));
  auto after = services_->FindActionDef(kept);
  ASSERT_NE(after, nullptr);
  // A different address shows that the definition was built again from the file.
  EXPECT_NE(after, before);
  EXPECT_EQ(services_->FindActionDef(dropped), nullptr);
  EXPECT_EQ(RegisteredName(dropped), "");
  // A project naming the removed type still finds its class, and the action reports what is
  // missing when it runs.
  EXPECT_NE(TSerializationRegistry::FindClass("test." + LowerAscii(dropped)), nullptr);

  try {
    // A name that was never loaded is an error, unlike an unchanged file.
    services_->ReloadPackage("x");
    FAIL() << "no error raised";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Package file not loaded : x");
  }
}

TEST_F(ServicesTest, ReloadAllSkipsStreamPackagesAndRaisesOnceForEveryFailure) {
  auto streamed = MakePackage("Streamed", {"S1"});
  TMemoryStream stream;
  streamed->SaveToStream(stream, "");
  std::shared_ptr<IKWUserActionPackageDef> definition;
  // The file name is only a label here; no such file is written. The definition comes back through
  // the last argument.
  services_->LoadPackageFromStream(stream, "streamed.pkg", false, definition);
  ASSERT_NE(definition, nullptr);
  EXPECT_NE(services_->FindActionDef(streamed->GetAction(0)->GetActionID()), nullptr);

  const std::string first = Save(MakePackage("G1", {"G1"}), "g1.pkg");
  const std::string second = Save(MakePackage("G2", {"G2"}), "g2.pkg");
  services_->LoadPackages("", false, false, first + ";" + second);
  // Both files are removed after loading, so two reloads fail and the error has to name both.
  std::filesystem::remove(first);
  std::filesystem::remove(second);
  try {
    services_->ReloadAllPackages();
    FAIL() << "no error raised";
  } catch (const Exception& e) {
    // One error is raised at the end with a line for each failure, so the first failure does not
    // stop the rest. The package loaded last comes first in the text, and lines end in CR LF.
    EXPECT_EQ(std::string(e.what()), "The following packages failed to reload:\r\n" + second +
                                         ": Package file not found : " + second + "\r\n" + first +
                                         ": Package file not found : " + first + "\r\n");
  }
  // The streamed package has no file to read again, and must still be there after the reload.
  EXPECT_NE(services_->FindActionDef(streamed->GetAction(0)->GetActionID()), nullptr);
}

TEST_F(ServicesTest, AnEncipheredStreamLoadsAsTheFileWould) {
  auto package = MakePackage("E", {"E1"});
  TMemoryStream plain;
  package->SaveToStream(plain, "");
  // Rewinds the stream, so that the encryption reads the package from its first byte and not from
  // where the save stopped.
  plain.SetPosition(0);
  TMemoryStream enciphered;
  TCryptoUtils::EncryptStream(plain, enciphered, ActionPackageKey());
  std::shared_ptr<IKWUserActionPackageDef> definition;
  services_->LoadPackageFromEncryptedStream(enciphered, "e.pkgx", false, definition);
  ASSERT_NE(definition, nullptr);
  // The definition takes the name passed in, as there is no file behind it.
  EXPECT_EQ(definition->GetFileName(), "e.pkgx");
  EXPECT_NE(RegisteredName(package->GetAction(0)->GetActionID()), "");
}

// Run threads look definitions up while the editor reloads packages.
TEST_F(ServicesTest, LookupsDuringReloadsAreSafe) {
  auto package = MakePackage("Busy", {"B1", "B2", "B3"});
  const std::string file = Save(package, "busy.pkg");
  // The ID of the second type, B2, which is the name the readers compare with.
  const std::string id = package->GetAction(1)->GetActionID();
  services_->LoadPackages("", false, false, file);
  std::atomic<bool> done{false};
  std::atomic<int> found{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 8; ++i) {
    readers.emplace_back([&] {
      while (!done.load()) {
        // A lookup may come back empty while a reload is under way, so a miss is skipped. A hit
        // counts only if the definition has the right name.
        if (auto def = services_->FindActionDef(id)) found += def->GetActionName() == "B2" ? 1 : 0;
      }
    });
  }
  auto stamp = std::filesystem::last_write_time(file);
  for (int i = 0; i < 100; ++i) {
    stamp += std::chrono::seconds(2);
    // The time moves on by two seconds in every round, otherwise the file would look unchanged and
    // the reload would leave the definitions alone.
    std::filesystem::last_write_time(file, stamp);
    services_->ReloadAllPackages();
  }
  // Has to come before the joins, since the readers loop until they see it.
  done = true;
  for (auto& reader : readers) reader.join();
  // Shows that the readers did find the type, so the test cannot pass on misses alone.
  EXPECT_GT(found.load(), 0);
  EXPECT_NE(services_->FindActionDef(id), nullptr);
}

}  // namespace
}  // namespace quillon::testing
