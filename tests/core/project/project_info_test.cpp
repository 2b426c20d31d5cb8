#include "core/project/project_info.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/utils/temp_folder.h"
#include "core/variables/namespace.h"

namespace quillon {
namespace {

class ProjectInfoTest : public ::testing::Test {
 protected:
  std::string Project() const { return folder_ / "Demo.tqp5"; }
  std::string InfoFile() const { return folder_ / "Demo.tqpInf"; }

  std::shared_ptr<TVariableNamespace> ProjectVariables() {
    auto variables = std::make_shared<TVariableNamespace>();
    variables->SetName("Project");
    variables->SetNameSpaceScope(TVariableScope::vtProject);
    return variables;
  }
  static std::shared_ptr<IVariable> AddPersistent(IVariableNameSpace& ns, const std::string& name, TVariableType type,
                                                  const std::string& value) {
    auto variable = ns.AddVariable(name, "", type, "", "", false, false, true, "", "");
    variable->SetAsString(value);
    return variable;
  }

  testing::TempFolder folder_;
};

TEST_F(ProjectInfoTest, TheSideFileFollowsTheProjectNameWhateverTheFormat) {
  TKWProjectInfo info(Project());
  EXPECT_EQ(info.GetProjectInfoFilename(), folder_ / "Demo.tqpInf");
  info.SetProjectFilename(folder_ / "Demo.tqz5");
  EXPECT_EQ(info.GetProjectInfoFilename(), folder_ / "Demo.tqpInf");
  info.SetProjectFilename("");
  EXPECT_EQ(info.GetProjectInfoFilename(), "");
}

TEST_F(ProjectInfoTest, ValueNamesAndKeysIgnoreCaseAndClearingMarksModified) {
  TKWProjectInfo info;
  info.ActionPersistValue("{A}", "Target", "one");
  info.ActionPersistValue("{a}", "target", "two");
  EXPECT_EQ(info.ActionRetrieveValue("{A}", "TARGET"), "two");
  EXPECT_EQ(info.ActionRetrieveValue("{unknown}", "Target"), "");
  info.PropertySetPersistValue("Version", "Major", "1");
  info.PropertySetPersistValue("VERSION", "Minor", "2");
  TStringList names;
  info.PropertySetGetNames("version", names);
  EXPECT_EQ(names.CommaText(), "Major,Minor");
  EXPECT_TRUE(info.PropertySetSectionExists("Version"));

  info.Save();  // no file name: nothing happens, nothing changes
  EXPECT_TRUE(info.GetModified());
  TKWProjectInfo fresh;
  fresh.ActionClearPersistValues("{none}");
  EXPECT_TRUE(fresh.GetModified());
}

TEST_F(ProjectInfoTest, EverythingRoundTripsThroughTheFile) {
  TKWProjectInfo info(Project());
  TStringList watches;
  watches.Add("%A% < 3");
  watches.Add("B");
  info.SetWatchesList(watches);
  TStringList collapsed;
  collapsed.SetCommaText("\"Node one\",Two");
  info.SetCollapsedNodeStates(collapsed);
  info.ActionPersistValue("{A}", "Count", "a & <b>");
  info.PropertySetPersistValue("Version", "Major", "7");
  info.SetPersistentVariableValue("Path", "C:\\x \"y\" ]]> z");
  const TDateTime start = EncodeDateTime(2024, 5, 17, 14, 30, 5, 0);
  const TDateTime run = EncodeTime(1, 2, 3, 0);
  info.ApplyProjectProperties("Ann", "Notes <with> \"quotes\"\r\nand lines", start, run, false, "{BUILD}");
  info.Save();
  EXPECT_FALSE(info.GetModified());

  TKWProjectInfo loaded(Project());
  loaded.Load(false);
  TStringList readWatches;
  loaded.GetWatchesList(readWatches);
  EXPECT_EQ(readWatches.Text(), watches.Text());
  TStringList readCollapsed;
  loaded.GetCollapsedNodeStates(readCollapsed);
  EXPECT_EQ(readCollapsed.CommaText(), collapsed.CommaText());
  EXPECT_EQ(loaded.ActionRetrieveValue("{A}", "Count"), "a & <b>");
  EXPECT_EQ(loaded.PropertySetRetrieveValue("Version", "Major"), "7");
  EXPECT_EQ(loaded.GetPersistentVariableValue("PATH"), "C:\\x \"y\" ]]> z");
  EXPECT_EQ(loaded.GetProjectAuthor(), "Ann");
  EXPECT_EQ(loaded.GetProjectNotes(), "Notes <with> \"quotes\"\r\nand lines");
  EXPECT_DOUBLE_EQ(loaded.GetLastBuildStart(), start);
  EXPECT_DOUBLE_EQ(loaded.GetLastBuildRun(), run);
  EXPECT_FALSE(loaded.GetLastBuildState());
  EXPECT_FALSE(loaded.GetModified());
  EXPECT_NE(testing::TempFolder::Read(InfoFile()).find("<LastBuildStart>5/17/2024 2:30:05 PM</LastBuildStart>"),
            std::string::npos);
}

TEST_F(ProjectInfoTest, ANameThatCannotBeAnElementIsLeftOutAndNamed) {
  TKWProjectInfo info(Project());
  info.SetPersistentVariableValue("My Var", "lost");
  info.SetPersistentVariableValue("Kept", "here");
  info.ActionPersistValue("{A}", "1st", "x");
  try {
    info.Save();
    FAIL() << "the names must be reported";
  } catch (const Exception& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("Error saving project info file : " + InfoFile() + "\r\n", 0), 0u) << message;
    EXPECT_NE(message.find("\"My Var\""), std::string::npos) << message;
    EXPECT_NE(message.find("\"1st\""), std::string::npos) << message;
  }
  EXPECT_TRUE(info.GetModified());
  const std::string check = "xmllint --noout '" + InfoFile() + "' 2>/dev/null";
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(check.c_str()), 0);
  }
  TKWProjectInfo loaded(Project());
  loaded.Load(false);
  EXPECT_EQ(loaded.GetPersistentVariableValue("Kept"), "here");
  EXPECT_FALSE(loaded.PersistentVariableExists("My Var"));
}

TEST_F(ProjectInfoTest, ADamagedFileRaisesWithItsNameAndAnOddStateReadsTrue) {
  folder_.Write("Demo.tqpInf", "<project><properties>");
  TKWProjectInfo info(Project());
  try {
    info.Load(false);
    FAIL() << "a damaged file must raise";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Error loading project information file (" + InfoFile() + "): ", 0), 0u);
  }
  folder_.Write("Demo.tqpInf",
                "<project><properties><LastBuildState>maybe</LastBuildState><LastBuildRun>late</LastBuildRun>"
                "</properties></project>");
  info.Load(false);
  EXPECT_TRUE(info.GetLastBuildState());
  EXPECT_EQ(info.GetLastBuildRun(), 0);
  EXPECT_EQ(info.GetProjectAuthor(), "");
}

// A password, and an ordinary variable whose value was made of one, which comes back marked.
TEST_F(ProjectInfoTest, PasswordsAreNeverStoredInClear) {
  auto variables = ProjectVariables();
  AddPersistent(*variables, "Secret", TVariableType::btPassword, "hunter2-plain");
  AddPersistent(*variables, "Plain", TVariableType::btString, "visible");
  AddPersistent(*variables, "Derived", TVariableType::btString, "from-hunter2")->SetSecretMark(true);
  variables->AddVariable("Passing", "", TVariableType::btString, "", "", false, false, false, "", "");

  TKWProjectInfo info(Project());
  info.UpdatePersistentVariables(TCryptoAlgorithm::Blowfish, variables);
  EXPECT_NE(info.GetPersistentVariableValue("Secret"), "hunter2-plain");
  EXPECT_FALSE(info.PersistentVariableExists("Passing"));
  info.SavePersistentVariables(TCryptoAlgorithm::AES256, variables);
  info.Save();
  const std::string text = testing::TempFolder::Read(InfoFile());
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_NE(text.find("visible"), std::string::npos);

  auto reloaded = ProjectVariables();
  auto secret = AddPersistent(*reloaded, "Secret", TVariableType::btPassword, "");
  auto plain = AddPersistent(*reloaded, "Plain", TVariableType::btString, "");
  auto derived = AddPersistent(*reloaded, "Derived", TVariableType::btString, "");
  TKWProjectInfo loaded(Project());
  loaded.Load(false);
  loaded.LoadPersistentVariables(TCryptoAlgorithm::AES256, reloaded);
  EXPECT_EQ(secret->GetAsVariant().ToString(), "hunter2-plain");
  EXPECT_EQ(plain->GetAsVariant().ToString(), "visible");
  EXPECT_FALSE(plain->GetHoldsSecret());
  EXPECT_EQ(derived->GetAsVariant().ToString(), "from-hunter2");
  EXPECT_TRUE(derived->GetHoldsSecret());
}

// A save replaces the file by renaming a new one over it, which gives the path a new inode;
// a file that holds the same bytes already stays as it is.
TEST_F(ProjectInfoTest, ASaveReplacesTheFileOnlyWhenItsBytesDiffer) {
  TKWProjectInfo info(Project());
  info.ApplyProjectProperties("Ann", "", 0, 0, true, "");
  info.Save();
  const std::string saved = testing::TempFolder::Read(InfoFile());
  std::string differing = saved;
  differing.replace(differing.find("Ann"), 3, "Bob");
  const std::string copy = folder_ / "copy.tqpInf";
  struct Case {
    const char* name;
    std::function<void()> prepare;
    bool replaced;
  };
  const Case cases[] = {
      {"the same bytes", [&] { folder_.Write("Demo.tqpInf", saved); }, false},
      {"other bytes of the same length", [&] { folder_.Write("Demo.tqpInf", differing); }, true},
      {"one byte more", [&] { folder_.Write("Demo.tqpInf", saved + " "); }, true},
      {"a link to the same bytes",
       [&] {
         folder_.Write("copy.tqpInf", saved);
         std::filesystem::remove(InfoFile());
         std::filesystem::create_symlink(copy, InfoFile());
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    struct stat before;
    ASSERT_EQ(::lstat(InfoFile().c_str(), &before), 0);
    info.Save();
    struct stat after;
    ASSERT_EQ(::lstat(InfoFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, c.replaced);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(testing::TempFolder::Read(InfoFile()), saved);
  }
  EXPECT_EQ(testing::TempFolder::Read(copy), saved);
}

TEST_F(ProjectInfoTest, OldSideFilesAreReadOnlyWhenUpgrading) {
  folder_.Write("Demo.kwd", "[{1234-ACTION}]\r\nLast=5\r\n[Version]\r\nMajor=2\r\n");
  folder_.Write("Demo.kwv", "<vars><Path><![CDATA[C:\\old]]></Path><Skipped>text</Skipped></vars>");
  TKWProjectInfo plain(Project());
  plain.Load(false);
  EXPECT_EQ(plain.ActionRetrieveValue("{1234-ACTION}", "Last"), "");

  TKWProjectInfo upgraded(Project());
  upgraded.Load(true);
  EXPECT_EQ(upgraded.ActionRetrieveValue("{1234-ACTION}", "Last"), "5");
  EXPECT_EQ(upgraded.PropertySetRetrieveValue("Version", "Major"), "2");
  EXPECT_FALSE(upgraded.PropertySetSectionExists("{1234-ACTION}"));
  EXPECT_EQ(upgraded.GetPersistentVariableValue("Path"), "C:\\old");
  EXPECT_FALSE(upgraded.PersistentVariableExists("Skipped"));
  EXPECT_TRUE(upgraded.GetModified());
}

}  // namespace
}  // namespace quillon
