#include "plugins/dotnet/utils/dotnet_registry_lookups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

using Root = TRegistryRoot;
constexpr const char* kGuid = "{00020430-0000-0000-C000-000000000046}";

class DotNetRegistryLookupsTest : public ::testing::Test {
 protected:
  void SetUp() override { store_ = NewFileRegistryStore(folder_.Path() + "/user", folder_.Path() + "/machine"); }

  void Text(Root root, const std::string& key, const std::string& name, const std::string& text) {
    ASSERT_TRUE(store_->WriteValue(root, key, name, {REG_SZ, text + '\0'}));
  }

  quillon::testing::TempFolder folder_;
  std::shared_ptr<IRegistryStore> store_;
};

struct ShortHexCase {
  uint32_t Value;
  const char* Text;
};
class DotNetShortHexTest : public ::testing::TestWithParam<ShortHexCase> {};
TEST_P(DotNetShortHexTest, DropsLeadingZerosButKeepsOneDigit) { EXPECT_EQ(ShortHex(GetParam().Value), GetParam().Text); }
INSTANTIATE_TEST_SUITE_P(Values, DotNetShortHexTest,
                         ::testing::Values(ShortHexCase{0, "0"}, ShortHexCase{10, "A"}, ShortHexCase{26, "1A"},
                                           ShortHexCase{0x409, "409"}, ShortHexCase{0xFFFFF, "FFFFF"}));

TEST_F(DotNetRegistryLookupsTest, TypeLibraryUnderTheHexadecimalVersionKey) {
  Text(Root::ClassesRoot, std::string("TypeLib\\") + kGuid + "\\1.a\\0\\win32", "", "/libs/hex.tlb");
  EXPECT_EQ(FindTypLib(*store_, kGuid, 1, 10, 0), "/libs/hex.tlb");
}

TEST_F(DotNetRegistryLookupsTest, TypeLibraryUnderTheDecimalVersionKeyByTheFallback) {
  Text(Root::ClassesRoot, std::string("TypeLib\\") + kGuid + "\\1.10\\409\\win32", "", "/libs/dec.tlb");
  EXPECT_EQ(FindTypLib(*store_, kGuid, 1, 10, 0x409), "/libs/dec.tlb");
  EXPECT_EQ(FindTypLib(*store_, kGuid, 1, 11, 0x409), "");
  EXPECT_FALSE(store_->KeyExists(Root::ClassesRoot, std::string("TypeLib\\") + kGuid + "\\1.b"));
}

TEST_F(DotNetRegistryLookupsTest, CacheLocationIsAnsweredEvenWhenItNamesNoFolder) {
  Text(Root::LocalMachine, "Software\\Microsoft\\Fusion", "CacheLocation", "/nowhere/GAC/");
  EXPECT_EQ(GetGACFolder(*store_, folder_.Path()), "/nowhere/GAC/");
}

TEST_F(DotNetRegistryLookupsTest, WithoutCacheLocationTheWindowsFolderHoldsTheCacheWhenItExists) {
  EXPECT_EQ(GetGACFolder(*store_, folder_.Path()), "");
  std::filesystem::create_directories(folder_.Path() + "/assembly/GAC");
  EXPECT_EQ(GetGACFolder(*store_, folder_.Path()), folder_.Path() + "/assembly/GAC/");
  Text(Root::LocalMachine, "Software\\Microsoft\\Fusion", "CacheLocation", "");
  EXPECT_EQ(GetGACFolder(*store_, folder_.Path() + "/"), folder_.Path() + "/assembly/GAC/");
}

TEST_F(DotNetRegistryLookupsTest, AssemblyFolderKeyReadsTheMachinesAssemblyFolders) {
  Text(Root::LocalMachine, "SOFTWARE\\Microsoft\\.NETFramework\\AssemblyFolders\\Vendor", "", "/opt/vendor/");
  EXPECT_EQ(FindAssemblyKeyFolder(*store_, "{HKLM}\\Vendor"), "/opt/vendor/");
  EXPECT_EQ(FindAssemblyKeyFolder(*store_, "{HKLM}\\Other"), "");
  EXPECT_EQ(FindAssemblyKeyFolder(*store_, "Vendor"), "");
}

TEST_F(DotNetRegistryLookupsTest, PrimaryInteropKeyGivesTheFixedFolderWithoutARegistryRead) {
  // An entry of that name exists, and is not what the answer comes from.
  Text(Root::LocalMachine, "SOFTWARE\\Microsoft\\.NETFramework\\AssemblyFolders\\primary interop assemblies", "",
       "/registry/was/read/");
  EXPECT_EQ(FindAssemblyKeyFolder(*store_, "{HKLM}\\primary interop assemblies"),
            "/Program Files/Microsoft.NET/Primary Interop Assemblies/");
}

TEST_F(DotNetRegistryLookupsTest, AssemblyPathIsTheFirstMatchingSubkeyInAlphabeticalOrder) {
  const std::string key = "Software\\Vendor\\Installed";
  ASSERT_TRUE(store_->CreateKey(Root::LocalMachine, key + "\\zeta|opt|Tool.Core.dll"));
  ASSERT_TRUE(store_->CreateKey(Root::LocalMachine, key + "\\Alpha|opt|tool.core.DLL"));
  ASSERT_TRUE(store_->CreateKey(Root::LocalMachine, key + "\\beta|other.dll"));
  EXPECT_EQ(FindAssemblyPath(*store_, "Tool.Core.dll", Root::LocalMachine, key), "Alpha/opt/tool.core.DLL");
  EXPECT_EQ(FindAssemblyPath(*store_, "missing.dll", Root::LocalMachine, key), "");
  EXPECT_EQ(FindAssemblyPath(*store_, "other.dll", Root::CurrentUser, key), "");
  EXPECT_FALSE(store_->KeyExists(Root::CurrentUser, key));
}

}  // namespace
}  // namespace quillon
