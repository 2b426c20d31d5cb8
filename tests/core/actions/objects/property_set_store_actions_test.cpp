/*
 * Runs the property set save and load actions against real storage: an INI file, a file-backed
 * registry store and the fixture's project. A test fills or clears the fixture's property set,
 * runs an action and then checks the result, the messages in the context and the stored or
 * reloaded values. SetUp makes a fresh temporary folder that holds the INI file and both registry
 * paths, so the files of one test do not reach another and TearDown can delete them in one call.
 * Round trips change the property set between saving and loading, so a load that did nothing would
 * be noticed.
 */
#include "core/actions/objects/property_set_store_actions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/actions/objects/property_set_action_fixture.h"
#include "platform/registry_store.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using testing::PropertySetActionsTest;

class PropertySetStoreTest : public PropertySetActionsTest {
 protected:
  void SetUp() override {
    PropertySetActionsTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "quillon-propset-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable string and folder_
    // can be taken from it only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    ini_ = (folder_ / "set.ini").string();
    registry_ = NewFileRegistryStore((folder_ / "user").string(), (folder_ / "machine").string());
    set_->MajorVersion = 3;
    set_->CompanyName = "Acme";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The temporary stream closes at the end of the statement, so the text is written out before an
  // action opens the file. Binary mode keeps the CR LF pairs as given.
  void WriteIni(const std::string& text) { std::ofstream(ini_, std::ios::binary) << text; }
  std::string ReadIni() {
    std::ifstream in(ini_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  template <class A>
  std::shared_ptr<A> MakeIni(const std::string& section) {
    auto action = Make<A>();
    action->INIFilename = ini_;
    action->Section = section;
    return action;
  }
  template <class A>
  std::shared_ptr<A> MakeReg(uint32_t root, const std::string& key) {
    auto action = Make<A>();
    action->SetRegistryStore(registry_);
    action->RegRoot = root;
    action->RegKey = key;
    return action;
  }

  fs::path folder_;
  std::string ini_;
  std::shared_ptr<IRegistryStore> registry_;
};

TEST_F(PropertySetStoreTest, SaveToIniReplacesTheSectionAndReadsBackWithConfigparser) {
  // [S] lies between two other sections, so replacing it has to drop Foreign without touching its
  // neighbours.
  WriteIni("[Other]\r\nkeep=1\r\n\r\n[S]\r\nForeign=x\r\n\r\n[Last]\r\nz=2\r\n");
  ASSERT_TRUE(Run(*MakeIni<TKWPropertySetSaveToINIAction>("S")));
  EXPECT_EQ(context_->Messages().back(), "Success: PropertySet saved.");
  // A separate parser judges the file format. Setting optionxform to str keeps the case of keys;
  // the default lowers it, and a key written in the wrong case would then pass.
  const std::string script = "import configparser,sys\n"
                             "c=configparser.ConfigParser(); c.optionxform=str; c.read(sys.argv[1])\n"
                             "s=c['S']; assert 'Foreign' not in s, dict(s)\n"
                             "assert s['MajorVersion']=='3' and s['CompanyName']=='Acme', dict(s)\n"
                             "assert 'Name' not in s and 'ObjectID' not in s\n"
                             "assert c['Other']['keep']=='1' and c['Last']['z']=='2'\n";
  const fs::path py = folder_ / "check.py";
  std::ofstream(py) << script;
  // A failed assert ends Python with a nonzero code, which makes system() return nonzero too.
  EXPECT_EQ(std::system(("python3 " + py.string() + " " + ini_).c_str()), 0) << ReadIni();
}

TEST_F(PropertySetStoreTest, LoadFromIniSetsKnownKeysAfterTheDefaults) {
  WriteIni("[S]\r\nMinorVersion=8\r\nName=Hijack\r\nUnknown=1\r\n");
  auto load = MakeIni<TKWPropertySetLoadFromINIAction>("S");
  // The two lists pair up by line: MinorVersion gets 1 and BuildVersion gets 2. The file is
  // applied afterwards, so its 8 replaces the 1, while BuildVersion, absent from the file, keeps
  // 2.
  load->ValuesToSet.SetText("MinorVersion=True\nBuildVersion=True");
  load->SetValuesTo.SetText("1\n2");
  ASSERT_TRUE(Run(*load));
  EXPECT_EQ(set_->MinorVersion, 8);
  EXPECT_EQ(set_->BuildVersion, 2);
  EXPECT_EQ(set_->Get_Name(), "Ver");
  EXPECT_EQ(context_->Messages().back(), "Success: PropertySet loaded");
  EXPECT_NE(std::find(context_->Messages().begin(), context_->Messages().end(), "Information: [MinorVersion]"),
            context_->Messages().end());
}

TEST_F(PropertySetStoreTest, LoadFromIniWithoutFileOrSection) {
  auto load = MakeIni<TKWPropertySetLoadFromINIAction>("S");
  EXPECT_FALSE(Run(*load));
  EXPECT_EQ(context_->Messages().back(), "Error: INI file not found: " + ini_);

  WriteIni("[T]\r\na=1\r\n");
  // The file exists by now and only the section is missing, yet the same flag governs this case.
  // With it off, the result is that of applying the defaults: "boom" is no number for
  // BuildVersion, "4" is.
  load->FailIfFileMissing = false;
  load->ValuesToSet.SetText("BuildVersion=True");
  load->SetValuesTo.SetText("boom");
  EXPECT_FALSE(Run(*load));  // the defaults' result
  EXPECT_EQ(context_->Messages().at(0), "Error: Section not found: S");
  EXPECT_EQ(context_->Messages().at(1), "Information: Loading default values");
  load->SetValuesTo.SetText("4");
  EXPECT_TRUE(Run(*load));
  EXPECT_EQ(set_->BuildVersion, 4);
}

TEST_F(PropertySetStoreTest, RegistryRoundTrip) {
  ASSERT_TRUE(Run(*MakeReg<TKWPropertySetSaveToRegAction>(0x80000001u, "Software\\Quillon\\Ver")));
  EXPECT_EQ(context_->Messages().back(), "Success: PropertySet saved");
  TRegistryValue value;
  ASSERT_TRUE(registry_->ReadValue(TRegistryRoot::CurrentUser, "Software\\Quillon\\Ver", "CompanyName", value));
  EXPECT_EQ(value.Type, REG_SZ);
  EXPECT_FALSE(registry_->ReadValue(TRegistryRoot::CurrentUser, "Software\\Quillon\\Ver", "Name", value));

  set_->MajorVersion = 0;
  set_->CompanyName.clear();
  ASSERT_TRUE(Run(*MakeReg<TKWPropertySetLoadFromRegAction>(0x80000001u, "Software\\Quillon\\Ver")));
  EXPECT_EQ(set_->MajorVersion, 3);
  EXPECT_EQ(set_->CompanyName, "Acme");
  EXPECT_EQ(context_->Messages(), std::vector<std::string>{"Success: PropertySet loaded"});
}

TEST_F(PropertySetStoreTest, UnopenableKeysWarnOnSaveAndCountAsMissingOnLoad) {
  // A save that cannot open its key only warns and still returns true.
  ASSERT_TRUE(Run(*MakeReg<TKWPropertySetSaveToRegAction>(0x80000004u, "Software\\X")));
  EXPECT_EQ(context_->Messages(),
            (std::vector<std::string>{"Warning: Registry key could not be opened, nothing was saved: Software\\X",
                                      "Success: PropertySet saved"}));
  auto load = MakeReg<TKWPropertySetLoadFromRegAction>(0x80000001u, "Software\\Missing");
  EXPECT_FALSE(Run(*load));
  EXPECT_EQ(context_->Messages().back(), "Error: Registry key not found: Software\\Missing");
  load->FailIfRegKeyMissing = false;
  EXPECT_TRUE(Run(*load));
  EXPECT_EQ(context_->Messages().back(), "Information: Loading default values");
}

TEST_F(PropertySetStoreTest, LoadingANonTextValueFailsThroughTheBase) {
  // The explicit length of 4 is needed because the literal holds zero bytes; without it the string
  // would end after the first byte.
  registry_->WriteValue(TRegistryRoot::CurrentUser, "K", "MajorVersion", {REG_DWORD, std::string("\x05\0\0\0", 4)});
  EXPECT_FALSE(Run(*MakeReg<TKWPropertySetLoadFromRegAction>(0x80000001u, "K")));
  EXPECT_EQ(context_->Messages().back(), "Error: An error occured : Registry value MajorVersion is not a text");
  // What was acquired has to be released even though the action failed.
  EXPECT_EQ(objects_->acquired, objects_->released);
}

TEST_F(PropertySetStoreTest, ProjectInfoRoundTrip) {
  auto load = Make<TKWPropertySetLoadFromKWDAction>();
  // Unlike the INI load above, this one succeeds by default when its section is missing, though it
  // still logs the error; FailIfFileMissing has to be switched on to make it fail.
  EXPECT_TRUE(Run(*load));
  EXPECT_EQ(context_->Messages().front(), "Error: Section not found: Ver");
  load->FailIfFileMissing = true;
  EXPECT_FALSE(Run(*load));

  ASSERT_TRUE(Run(*Make<TKWPropertySetSaveToKWDAction>()));
  EXPECT_EQ(project_->saves, 1);
  EXPECT_EQ(context_->Messages().back(), "Success: PropertySet saved.");
  set_->CompanyName = "Other";
  ASSERT_TRUE(Run(*load));
  EXPECT_EQ(set_->CompanyName, "Acme");
}

}  // namespace
}  // namespace quillon
