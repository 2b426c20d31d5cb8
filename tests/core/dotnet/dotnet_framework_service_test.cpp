/*
 * Tests how the framework service turns DotNetConfig.xml and registry values into a list of
 * installed frameworks, and how version lookups, SDK folders and tool paths are answered from it.
 * The fixture replaces the registry with a map and lays out real folders in a temporary directory.
 * A test first creates folders and values, then writes the configuration, then refreshes, since
 * the refresh is what reads them. Registry reads are recorded too, so some tests check where the
 * service looked and not what it found.
 */
#include "core/dotnet/dotnet_framework_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "core/base/exception.h"
#include "core/utils/temp_folder.h"
#include "test_paths.h"

namespace quillon {
namespace {

constexpr std::string_view kFrameworkKey = "Software\\Microsoft\\.NETFramework";
// KEY_WOW64_64KEY asks Windows for the 64-bit registry view. In the fixture's map it simply makes
// a different key, so one registry path can hold a value per view.
constexpr uint32_t kView64 = KEY_READ | KEY_WOW64_64KEY;

struct VersionCase {
  const char* text;
  int32_t value;
};

class VersionToBigIntTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionToBigIntTest, KeepsTheDigitsAroundTheFirstPoint) {
  EXPECT_EQ(VersionToBigInt(GetParam().text), GetParam().value) << GetParam().text;
}

// One digit from each side of the first point makes the number: v2.0.50727 gives 2 and 0, so 20.
// For v10.0 those digits are 0 and 0, hence 0 and not 100. Text without a point can still be a
// number, as 10 shows, and None or empty text gives 0.
INSTANTIATE_TEST_SUITE_P(Versions, VersionToBigIntTest,
                         ::testing::Values(VersionCase{"v4.0", 40}, VersionCase{"v3.5", 35},
                                           VersionCase{"v2.0.50727", 20}, VersionCase{"None", 0},
                                           VersionCase{"10", 10}, VersionCase{"v10.0", 0}, VersionCase{"", 0}));

// A framework root and registry store of a test's own, and the configuration file beside it.
class FrameWorkServiceTest : public ::testing::Test {
 protected:
  // Both views hold the same key and value name but different roots, so a location shows which
  // view it came from.
  FrameWorkServiceTest() {
    root32_ = Folder("root32");
    root64_ = Folder("root64");
    SetValue(KEY_READ, kFrameworkKey, "InstallRoot", root32_);
    SetValue(kView64, kFrameworkKey, "InstallRoot", root64_);
  }

  // Creates the parents as well and leaves an existing folder as it is, so tests may call it in
  // any order.
  std::string Folder(const std::string& relative) {
    std::filesystem::create_directories(folder_ / relative);
    return folder_ / relative;
  }
  // The access flags are part of the map key: a value set for KEY_READ is not found by a read with
  // kView64, and must be set twice to be seen in both.
  void SetValue(uint32_t access, std::string_view key, std::string_view name, std::string value) {
    registry_[{access, std::string(key), std::string(name)}] = std::move(value);
  }
  // The text goes in unescaped, so callers pass well-formed elements, or broken ones on purpose.
  void WriteConfig(const std::string& frameworks) {
    folder_.Write("DotNetConfig.xml", "<?xml version=\"1.0\"?>\n<DotNetConfig>" + frameworks + "</DotNetConfig>");
  }
  static std::string Framework(const std::string& version, int integer, const std::string& directory,
                               const std::string& inner = {}) {
    return "<Framework version=\"" + version + "\" integer=\"" + std::to_string(integer) + "\"><Directory>" +
           directory + "</Directory>" + inner + "</Framework>";
  }

  TDotNetFrameWorkSources Sources() {
    TDotNetFrameWorkSources sources;
    // The lambda holds the fixture's address, so a service made from these sources must not
    // refresh after the fixture is gone. In return, registry values changed later are seen by the
    // next refresh.
    sources.ReadMachineValue = [this](uint32_t access, std::string_view key,
                                      std::string_view name) -> std::optional<std::string> {
      // Recorded before the lookup, so reads of absent values are listed too. SdkViewTest relies
      // on this, as it sets no SDK values.
      reads_.emplace_back(access, std::string(key));
      auto found = registry_.find({access, std::string(key), std::string(name)});
      if (found == registry_.end()) return std::nullopt;
      return found->second;
    };
    // Copied at this moment: a test that changes wow64_ must do so before it calls Sources or
    // Refreshed.
    sources.IsWOW64 = wow64_;
    sources.ConfigFolder = folder_.Path() + "/";
    return sources;
  }
  // With a root in the registry the configuration must already be written, because Refresh throws
  // when the file is absent.
  std::shared_ptr<TDotNetFrameWorkInfoService> Refreshed() {
    auto service = std::make_shared<TDotNetFrameWorkInfoService>(Sources());
    service->Refresh();
    return service;
  }

  testing::TempFolder folder_;
  std::string root32_, root64_;
  bool wow64_ = true;
  std::map<std::tuple<uint32_t, std::string, std::string>, std::string> registry_;
  std::vector<std::pair<uint32_t, std::string>> reads_;
};

TEST_F(FrameWorkServiceTest, TheThirtyTwoBitFolderDecidesAndTheSixtyFourBitOneIsOptional) {
  // Below the 32-bit root there is no only64, so v1.0 is dropped from the list, v2.0 takes index 0
  // and the count is 2.
  Folder("root64/only64");
  Folder("root32/both");
  Folder("root64/both");
  Folder("root32/v2.0.50727");
  Folder("sdk");
  SetValue(KEY_READ, "SDKKey", "Dir", folder_ / "sdk");
  // The SDK value exists in both views, so an empty 64-bit SDK location for v2.0 can only be due
  // to its absent 64-bit framework folder.
  SetValue(kView64, "SDKKey", "Dir", folder_ / "sdk");
  const std::string sdk = "<SDKInstallPath><Key>SDKKey</Key><Value>Dir</Value></SDKInstallPath>";
  WriteConfig(Framework("v1.0", 10, "only64") +
              Framework("v2.0", 20, "v2.0.50727", sdk + "<CustomActionDirectory>v2.0</CustomActionDirectory>") +
              Framework("v4.0", 40, "both", sdk + "<CLRVersion>v4.0.30319</CLRVersion>"));
  auto service = Refreshed();
  ASSERT_EQ(service->GetInstalledFrameWorkCount(), 2);
  auto only32 = service->GetFrameWork(0);
  EXPECT_EQ(only32->GetFrameWorkVersion(), "v2.0");
  EXPECT_EQ(only32->GetFrameWorkLocation(), root32_ + "/v2.0.50727");
  EXPECT_EQ(only32->GetFrameWork64Location(), "");
  EXPECT_EQ(only32->GetSDKLocation(), folder_ / "sdk");
  EXPECT_EQ(only32->GetSDK64Location(), "");
  // Without a CLRVersion element the text of Directory serves as the CLR version. The other
  // framework names v4.0.30319 itself, which wins over its folder name.
  EXPECT_EQ(only32->GetCLRVersion(), "v2.0.50727");
  EXPECT_EQ(only32->GetCustomActionDirectory(), "v2.0");
  EXPECT_EQ(only32->GetFrameWorkVersionBigInt(), 20);
  auto both = service->GetFrameWork(1);
  EXPECT_EQ(both->GetFrameWork64Location(), root64_ + "/both");
  EXPECT_EQ(both->GetSDK64Location(), folder_ / "sdk");
  EXPECT_EQ(both->GetCLRVersion(), "v4.0.30319");
  EXPECT_EQ(both->GetCustomActionDirectory(), "");
  // Indexes run from 0 to count minus 1, so 2 is the first one out of range.
  EXPECT_THROW(service->GetFrameWork(2), EListError);
}

TEST_F(FrameWorkServiceTest, WithoutWow64ThereIsNoSixtyFourBitFolder) {
  wow64_ = false;
  Folder("root32/both");
  Folder("root64/both");
  WriteConfig(Framework("v4.0", 40, "both"));
  auto service = Refreshed();
  ASSERT_EQ(service->GetInstalledFrameWorkCount(), 1);
  EXPECT_EQ(service->GetFrameWork(0)->GetFrameWork64Location(), "");
  // The 64-bit root is still in the map, but the service must not even ask for that view.
  for (const auto& [access, key] : reads_) EXPECT_EQ(access, KEY_READ) << key;
}

struct SdkCase {
  const char* name;
  bool secondExists;
  bool withBin;
  const char* expected;  // below the test folder
};

class SdkCandidatesTest : public FrameWorkServiceTest, public ::testing::WithParamInterface<SdkCase> {};

TEST_P(SdkCandidatesTest, TheFirstExistingCandidateElseTheLastRead) {
  // The framework's own folder has to exist, or it would not be listed and GetFrameWork(0) would
  // throw.
  Folder("root32/fw");
  if (GetParam().secondExists) Folder("second");
  if (GetParam().withBin) Folder("second/Bin");
  // The first candidate has a registry value but its folder is not created in any case, so the
  // search has to go on to the second.
  SetValue(KEY_READ, "First", "Dir", folder_ / "first");
  SetValue(KEY_READ, "Second", "Dir", folder_ / "second");
  WriteConfig(Framework("v4.0", 40, "fw",
                        "<SDKInstallPath><Key>First</Key><Value>Dir</Value></SDKInstallPath>"
                        "<SDKInstallPath><Key>Second</Key><Value>Dir</Value></SDKInstallPath>"));
  EXPECT_EQ(Refreshed()->GetFrameWork(0)->GetSDKLocation(), folder_ / GetParam().expected);
}

// When neither folder exists the last value read is still answered, not an empty text. A Bin
// folder below the chosen candidate is preferred, and that answer ends in a slash while the others
// do not.
INSTANTIATE_TEST_SUITE_P(Candidates, SdkCandidatesTest,
                         ::testing::Values(SdkCase{"SecondExists", true, false, "second"},
                                           SdkCase{"NeitherExists", false, false, "second"},
                                           SdkCase{"WithBin", true, true, "second/Bin/"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ViewCase {
  const char* name;
  const char* attribute;  // readWoW3264Key, or null for none
  uint32_t access;
};

class SdkViewTest : public FrameWorkServiceTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(SdkViewTest, TheSixtyFourBitLookupAppendsX64InTheViewTheKeyAsks) {
  Folder("root32/fw");
  // The 64-bit folder is created because a framework without one has no 64-bit SDK location.
  Folder("root64/fw");
  // A null attribute leaves readWoW3264Key out of the element altogether, which is a case of its
  // own beside false.
  const std::string attribute =
      GetParam().attribute ? std::string(" readWoW3264Key=\"") + GetParam().attribute + "\"" : std::string();
  WriteConfig(Framework("v4.0", 40, "fw",
                        "<SDKInstallPath><Key x64=\"\\x64\"" + attribute + ">SDK</Key><Value>Dir</Value></SDKInstallPath>"));
  // The service is dropped at once: only the reads it left in reads_ are checked.
  Refreshed();
  // The x64 attribute is appended to the key text: SDK and \x64 give SDK\x64.
  const std::pair<uint32_t, std::string> expected{GetParam().access, "SDK\\x64"};
  EXPECT_NE(std::find(reads_.begin(), reads_.end(), expected), reads_.end());
  // The 32-bit lookup uses the key without that suffix, always in the plain view.
  const std::pair<uint32_t, std::string> plain{KEY_READ, "SDK"};
  EXPECT_NE(std::find(reads_.begin(), reads_.end(), plain), reads_.end());
}

// An absent attribute and false both choose the 64-bit view. True chooses the plain view, and so
// does a value that cannot be read as either.
INSTANTIATE_TEST_SUITE_P(Views, SdkViewTest,
                         ::testing::Values(ViewCase{"NoAttribute", nullptr, kView64},
                                           ViewCase{"False", "false", kView64},
                                           ViewCase{"True", "true", KEY_READ},
                                           ViewCase{"Unreadable", "maybe", KEY_READ}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameWorkServiceTest, LookupsIgnoreCaseAndTheFirstOfEqualOrderingWins) {
  Folder("root32/a");
  Folder("root32/b");
  Folder("root32/c");
  // The last two share the number 40, so the highest framework is decided by their order in the
  // file.
  WriteConfig(Framework("v3.5", 35, "a") + Framework("v4.0", 40, "b") + Framework("v4.0b", 40, "c"));
  auto service = Refreshed();
  ASSERT_TRUE(service->GetFrameWorkByVersion("V4.0"));
  EXPECT_EQ(service->GetFrameWorkByVersion("V4.0")->GetFrameWorkLocation(), root32_ + "/b");
  EXPECT_FALSE(service->GetFrameWorkByVersion("v9.9"));
  EXPECT_EQ(service->GetHighestFramework()->GetFrameWorkVersion(), "v4.0");

  // With the number 0 both frameworks stay installed, yet neither is the highest: a framework
  // needs a number above 0 to be chosen. The count of 2 also shows that a refresh replaces the
  // earlier list of three.
  WriteConfig(Framework("v3.5", 0, "a") + Framework("v4.0", 0, "b"));
  service->Refresh();
  EXPECT_EQ(service->GetInstalledFrameWorkCount(), 2);
  EXPECT_FALSE(service->GetHighestFramework());
}

TEST_F(FrameWorkServiceTest, AMissingToolComesFromAnInstalledBackupAndACycleEndsAtTheAsker) {
  Folder("root32/a");
  Folder("root32/b");
  Folder("root32/c");
  Folder("root32/d");
  folder_.Write("root32/b/tool.exe", "");
  // A falls back on B, the only one whose folder holds the tool. C names a backup that is not in
  // the list. D and C2 name each other, so the search has to notice the loop, and it answers with
  // D's own path.
  WriteConfig(Framework("A", 1, "a", "<BackupFramework>B</BackupFramework>") +
              Framework("B", 2, "b") +
              Framework("C", 3, "c", "<BackupFramework>NotInstalled</BackupFramework>") +
              Framework("D", 4, "d", "<BackupFramework>C2</BackupFramework>") +
              Framework("C2", 5, "c", "<BackupFramework>D</BackupFramework>"));
  auto service = Refreshed();
  EXPECT_EQ(service->GetFrameWorkByVersion("A")->GetToolPath("tool.exe", ttFramework, ta32), root32_ + "/b/tool.exe");
  // When no backup has the tool, the asker's own path is answered although no such file exists, so
  // a caller cannot take a path as proof of the file.
  EXPECT_EQ(service->GetFrameWorkByVersion("C")->GetToolPath("tool.exe", ttFramework, ta32), root32_ + "/c/tool.exe");
  EXPECT_EQ(service->GetFrameWorkByVersion("D")->GetToolPath("tool.exe", ttFramework, ta32), root32_ + "/d/tool.exe");
  auto a = service->GetFrameWorkByVersion("A");
  // Only a single kind of tool gives a path. With ttNone or ttBoth the answer is empty, even
  // though the backup has the file.
  EXPECT_EQ(a->GetToolPath("tool.exe", ttNone, ta32), "");
  EXPECT_EQ(a->GetToolPath("tool.exe", ttBoth, ta32), "");
}

TEST_F(FrameWorkServiceTest, SdkToolsAreNamedWhetherOrNotTheyExist) {
  Folder("root32/fw");
  Folder("sdk");
  SetValue(KEY_READ, "SDK", "Dir", folder_ / "sdk");
  WriteConfig(Framework("v4.0", 40, "fw", "<SDKInstallPath><Key>SDK</Key><Value>Dir</Value></SDKInstallPath>"));
  // No sn.exe was created: the SDK path is put together without looking for the file.
  EXPECT_EQ(Refreshed()->GetFrameWork(0)->GetToolPath("sn.exe", ttSDK, ta32), folder_ / "sdk/sn.exe");
}

TEST_F(FrameWorkServiceTest, ElementsLackingTheirRequiredPartsAreSkippedButABadNumberStopsTheRefresh) {
  Folder("root32/fw");
  // The first element lacks its version, the second its number and the third its directory. Each
  // is passed over without an error, and only the complete one is listed.
  WriteConfig("<Framework integer=\"1\"><Directory>fw</Directory></Framework>"
              "<Framework version=\"v1\"><Directory>fw</Directory></Framework>"
              "<Framework version=\"v2\" integer=\"2\"/>" +
              Framework("v4.0", 40, "fw"));
  auto service = Refreshed();
  ASSERT_EQ(service->GetInstalledFrameWorkCount(), 1);
  EXPECT_EQ(service->GetFrameWork(0)->GetFrameWorkVersion(), "v4.0");

  // A number that is present but unreadable is treated differently from an absent one: the
  // conversion error leaves Refresh.
  WriteConfig("<Framework version=\"v4.0\" integer=\"forty\"><Directory>fw</Directory></Framework>");
  EXPECT_THROW(service->Refresh(), EConvertError);
  // The framework found by the earlier refresh is gone as well, so after a failed refresh the
  // service is empty and does not keep its old list.
  EXPECT_EQ(service->GetInstalledFrameWorkCount(), 0);
}

TEST_F(FrameWorkServiceTest, WithoutARootTheFileIsNotRead) {
  // This removes both install roots. No configuration was written, so a service that still looked
  // for the file would throw here.
  registry_.clear();
  auto service = Refreshed();
  EXPECT_EQ(service->GetInstalledFrameWorkCount(), 0);
  EXPECT_FALSE(service->GetFrameWorkByVersion("v4.0"));
}

TEST_F(FrameWorkServiceTest, AMissingOrBrokenFileNamesItselfAndTheReason) {
  const std::string path = folder_ / "DotNetConfig.xml";
  // Made without Refreshed, because the exception is expected from Refresh and the same service is
  // tried again with a broken file.
  auto service = std::make_shared<TDotNetFrameWorkInfoService>(Sources());
  try {
    service->Refresh();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), ".NET Configuration File " + path + " not found. You may need to reinstall Tessera");
  }
  // The Framework element is not closed, so the parser rejects the file.
  folder_.Write("DotNetConfig.xml", "<DotNetConfig><Framework></DotNetConfig>");
  try {
    service->Refresh();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    const std::string start = "Error loading .NET configuration file " + path + ": ";
    EXPECT_EQ(e.Message().substr(0, start.size()), start);
    // The parser's own words are not pinned, only their presence. The closing text takes 35
    // characters, so more than 40 after the start leaves at least 6 for the reason.
    EXPECT_GT(e.Message().size(), start.size() + 40);
    const std::string end = "\r\nYou may need to reinstall Tessera";
    EXPECT_EQ(e.Message().substr(e.Message().size() - end.size()), end);
  }
}

TEST_F(FrameWorkServiceTest, TheShippedFileFindsTheManagedRuntimesFrameworkTools) {
  // Without install roots in the registry only FallbackRoot is left to search.
  registry_.clear();
  Folder("mono/4.5");
  folder_.Write("mono/4.5/gacutil.exe", "");
  TDotNetFrameWorkSources sources = Sources();
  sources.ConfigFolder = testing::FixturesDir() + "/../../apps/";
  sources.FallbackRoot = folder_ / "mono";
  TDotNetFrameWorkInfoService service(sources);
  service.Refresh();
  auto framework = service.GetFrameWorkByVersion("v4.0");
  ASSERT_TRUE(framework);
  // The configuration's v4.0 is found in the folder 4.5 below the fallback root, so version and
  // folder name need not agree.
  EXPECT_EQ(framework->GetToolPath("gacutil.exe", ttFramework, ta32), folder_ / "mono/4.5/gacutil.exe");
  EXPECT_EQ(framework->GetCLRVersion(), "v4.0.30319");
  EXPECT_EQ(framework->GetFrameWorkVersionBigInt(), 40);
  EXPECT_EQ(framework->GetSDKLocation(), "");
  // The pointers are compared: both lookups hand out the same object.
  EXPECT_EQ(service.GetHighestFramework(), framework);
}

}  // namespace
}  // namespace quillon
