/*
 * Checks the registry value functions by writing values and reading them back through typed
 * getters, which report success as a bool and fill an out parameter. A path is one string: the
 * part before the last backslash names the key and the rest names the value, and several results
 * here depend on that split. gtest builds a new fixture, and with it a new sandbox, for each test,
 * so a test has to write what it later reads. The last test also overwrites a store file directly
 * to see how the functions report damage.
 */
#include "core/utils/mini_reg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/special_folders_sandbox.h"

namespace quillon {
namespace {

using Root = TRegistryRoot;
constexpr Root kUser = Root::CurrentUser;

class MiniRegTest : public ::testing::Test {
 protected:
  SpecialFoldersSandbox sandbox_;
};

TEST_F(MiniRegTest, StringsRoundTripAndTypesMustMatch) {
  ASSERT_TRUE(RegSetString(kUser, "Software\\Maker\\Name", "caf\xC3\xA9"));
  std::string text;
  ASSERT_TRUE(RegGetString(kUser, "Software\\Maker\\Name", text));
  EXPECT_EQ(text, "caf\xC3\xA9");
  EXPECT_EQ(RegGetValueType(kUser, "Software\\Maker\\Name"), uint32_t(REG_SZ));

  // The two string types do not stand in for each other: each getter refuses the other's type. The
  // expandable text comes back as stored, with %HOME% still in it.
  ASSERT_TRUE(RegSetExpandString(kUser, "Software\\Maker\\Path", "%HOME%/bin"));
  EXPECT_FALSE(RegGetString(kUser, "Software\\Maker\\Path", text));
  ASSERT_TRUE(RegGetExpandString(kUser, "Software\\Maker\\Path", text));
  EXPECT_EQ(text, "%HOME%/bin");
  EXPECT_FALSE(RegGetExpandString(kUser, "Software\\Maker\\Name", text));

  // The three bytes a, null, b go in without a final null. The getter returns four bytes, with
  // each string ended by its null, while the store holds a fifth, the extra null that closes the
  // list. Reading through the store is what makes that last byte visible.
  ASSERT_TRUE(RegSetMultiString(kUser, "Software\\Maker\\List", std::string("a\0b", 3)));
  ASSERT_TRUE(RegGetMultiString(kUser, "Software\\Maker\\List", text));
  EXPECT_EQ(text, std::string("a\0b\0", 4));
  TRegistryValue stored;
  ASSERT_TRUE(NewRegistryStore()->ReadValue(kUser, "Software\\Maker", "List", stored));
  EXPECT_EQ(stored.Data, std::string("a\0b\0\0", 5));

  ASSERT_TRUE(RegSetDWORD(kUser, "Software\\Maker\\Count", 0xFFFFFFFFu));
  uint32_t number = 0;
  ASSERT_TRUE(RegGetDWORD(kUser, "Software\\Maker\\Count", number));
  EXPECT_EQ(number, 0xFFFFFFFFu);
  EXPECT_FALSE(RegGetDWORD(kUser, "Software\\Maker\\Name", number));
  EXPECT_FALSE(RegGetString(kUser, "Software\\Maker\\Count", text));

  // A string is read up to its first null.
  ASSERT_TRUE(RegSetString(kUser, "Software\\Maker\\Cut", std::string("ab\0cd", 5)));
  ASSERT_TRUE(RegGetString(kUser, "Software\\Maker\\Cut", text));
  EXPECT_EQ(text, "ab");
}

TEST_F(MiniRegTest, PathWithoutBackslashFailsEverywhere) {
  std::string text;
  uint32_t number = 0;
  EXPECT_FALSE(RegSetString(kUser, "Name", "x"));
  EXPECT_FALSE(RegSetExpandString(kUser, "Name", "x"));
  EXPECT_FALSE(RegSetMultiString(kUser, "Name", "x"));
  EXPECT_FALSE(RegSetDWORD(kUser, "Name", 1));
  EXPECT_FALSE(RegGetString(kUser, "Name", text));
  EXPECT_FALSE(RegGetExpandString(kUser, "Name", text));
  EXPECT_FALSE(RegGetMultiString(kUser, "Name", text));
  EXPECT_FALSE(RegGetDWORD(kUser, "Name", number));
  EXPECT_FALSE(RegValueExists(kUser, "Name"));
  EXPECT_EQ(RegGetValueType(kUser, "Name"), 0u);
  EXPECT_FALSE(RegKeyExists(kUser, "Name"));
  EXPECT_FALSE(RegDelValue(kUser, "Name"));
  // RegDelKey and the two enumerations treat the whole path as the key, yet a bare name without a
  // backslash is refused here too.
  EXPECT_FALSE(RegDelKey(kUser, "Name"));
  EXPECT_FALSE(RegEnumValues(kUser, "Name", text));
  EXPECT_FALSE(RegEnumKeys(kUser, "Name", text));
}

TEST_F(MiniRegTest, KeyExistsTestsTheKeyPartOnly) {
  ASSERT_TRUE(RegSetString(kUser, "Software\\Maker\\Value", "x"));
  EXPECT_TRUE(RegKeyExists(kUser, "Software\\Foo"));  // tests Software
  // The trailing backslash leaves the value part empty, so the key tested is now Software\Foo
  // itself, which was not created.
  EXPECT_FALSE(RegKeyExists(kUser, "Software\\Foo\\"));
  EXPECT_TRUE(RegKeyExists(kUser, "Software\\Maker\\"));
  EXPECT_FALSE(RegKeyExists(kUser, "Nothing\\Foo"));
}

TEST_F(MiniRegTest, ExistenceDeletionAndEnumeration) {
  ASSERT_TRUE(RegSetString(kUser, "Software\\Maker\\Tool\\B", "1"));
  ASSERT_TRUE(RegSetDWORD(kUser, "Software\\Maker\\Tool\\A", 2));
  ASSERT_TRUE(RegSetString(kUser, "Software\\Maker\\Tool\\Sub\\X", "3"));
  ASSERT_TRUE(RegSetString(kUser, "Software\\Maker\\Other\\X", "4"));
  EXPECT_TRUE(RegValueExists(kUser, "Software\\Maker\\Tool\\a"));
  EXPECT_EQ(RegGetValueType(kUser, "Software\\Maker\\Tool\\A"), uint32_t(REG_DWORD));
  EXPECT_EQ(RegGetValueType(kUser, "Software\\Maker\\Tool\\Missing"), 0u);

  std::string names;
  ASSERT_TRUE(RegEnumValues(kUser, "Software\\Maker\\Tool", names));
  // Values come back in the order they were written, B before A, joined by CRLF with none at the
  // end. Keys come back sorted instead: Other precedes Tool although Tool was created first.
  EXPECT_EQ(names, "B\r\nA");
  ASSERT_TRUE(RegEnumKeys(kUser, "Software\\Maker", names));
  EXPECT_EQ(names, "Other\r\nTool");
  ASSERT_TRUE(RegEnumKeys(kUser, "Software\\Maker\\Other", names));
  // A key without subkeys succeeds with an empty list, which the return value tells apart from a
  // missing key.
  EXPECT_EQ(names, "");
  EXPECT_FALSE(RegEnumKeys(kUser, "Software\\Missing", names));

  EXPECT_TRUE(RegDelValue(kUser, "Software\\Maker\\Tool\\B"));
  EXPECT_FALSE(RegDelValue(kUser, "Software\\Maker\\Tool\\B"));
  // Only the subkey blocks the deletion. Values do not: Sub still holds X and Tool still holds A
  // when they are deleted below, so the order must be Sub first, then Tool.
  EXPECT_FALSE(RegDelKey(kUser, "Software\\Maker\\Tool"));  // has a subkey
  EXPECT_TRUE(RegDelKey(kUser, "Software\\Maker\\Tool\\Sub"));
  EXPECT_TRUE(RegDelKey(kUser, "Software\\Maker\\Tool"));
  EXPECT_FALSE(RegKeyExists(kUser, "Software\\Maker\\Tool\\"));
  EXPECT_FALSE(RegDelKey(kUser, "Software\\Maker\\Tool"));
}

TEST_F(MiniRegTest, RootsKeepTheirOwnValuesAndADamagedStoreFailsQuietly) {
  ASSERT_TRUE(RegSetString(Root::LocalMachine, "Software\\Value", "machine"));
  // Written second under the same path, so a store shared between the roots would make the read
  // below return "user".
  ASSERT_TRUE(RegSetString(kUser, "Software\\Value", "user"));
  std::string text;
  ASSERT_TRUE(RegGetString(Root::LocalMachine, "Software\\Value", text));
  EXPECT_EQ(text, "machine");
  EXPECT_FALSE(RegSetString(Root::PerformanceData, "Software\\Value", "x"));

  // The temporary stream closes at the end of this statement, so the damaged text is on disk
  // before the next call. Reads, writes and the key test then return false instead of throwing.
  std::ofstream(SpecialFolderPath(TSpecialFolder::UserRegistry) + "/HKEY_CURRENT_USER.store") << "garbage\n";
  EXPECT_FALSE(RegGetString(kUser, "Software\\Value", text));
  EXPECT_FALSE(RegSetString(kUser, "Software\\Value", "x"));
  EXPECT_FALSE(RegKeyExists(kUser, "Software\\"));
}

}  // namespace
}  // namespace quillon
