// XCopy: the command line each setting builds, the exclude file (its bytes, its switch and its
// removal after every run, a missing program included), the password shown masked, and the
// exclude page's question.
#include "plugins/file/tools/xcopy_action.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "core/scripting/host_hook.h"
#include "core/process/process.h"
#include "platform/special_folders_sandbox.h"
#include "plugins/file/file_action_fixture.h"
#include "plugins/file/pages/xcopy_frames.h"

namespace quillon::filetest {
namespace {

// The action with its program replaced by a stub of the test's.
class TTestXCopy : public TKWXCopyAction {
 public:
  // Path GetExecutable returns. XCopy() points it at the recording script; left empty, the action
  // falls back to the executable it would use by itself.
  std::string Program;

 protected:
  // Only the program is swapped. The command line, the exclude file and the log still come from
  // the real action, and the log goes on naming the program "xcopy" even when the script runs.
  std::string GetExecutable() override { return Program.empty() ? TKWXCopyAction::GetExecutable() : Program; }
};

// Fixture that runs the action against a shell script and offers two views of one run: Recorded()
// is what the program received, Logged() is what the log showed.
class XCopyTest : public FileActionTest {
 protected:
  // record_ must be set before the script is put together, because its path is pasted into the
  // script text. The script appends, so two runs in one test would leave both argument lists in
  // the same file.
  void SetUp() override {
    FileActionTest::SetUp();
    process_impl::RegisterTypes();
    record_ = folder_.Path() + "/argv.txt";
    // Records each argument on a line, and the exclude file's bytes after them.
    stub_ = Put("xcopy.sh",
                "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record_ +
                    "'; case \"$a\" in /EXCLUDE:*) cat \"${a#/EXCLUDE:}\" >> '" + record_ + "';; esac; done\nexit 0\n");
    ::chmod(stub_.c_str(), 0755);
    Put("in/a.txt");
  }
  // The destination carries no trailing separator; the action adds the one seen in the expected
  // command lines. The folder need not exist, since the script copies nothing.
  std::shared_ptr<TTestXCopy> XCopy() {
    auto action = Make<TTestXCopy>();
    action->Program = stub_;
    action->Source = folder_.Path() + "/in/*.*";
    action->Destination = "/data/out";
    return action;
  }
  // Gives empty text when the script never ran, as there is then no file to stream from.
  std::string Recorded() {
    std::ifstream in(record_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The command line the action logged, without the program's name.
  std::string Logged() {
    for (const std::string& line : context_->Messages()) {
      const std::string prefix = "Information: Using command line: xcopy ";
      // rfind with position 0 is a starts-with test. The first matching message wins, so after
      // several runs this is the command line of the earliest one still in the list.
      if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    }
    // Returning the whole log makes a failed comparison show what was logged instead of a command
    // line.
    return "(none)\n" + Log();
  }

  // Lives as long as the test, so the Temporary folder can still be looked at after the run to see
  // that nothing stayed behind.
  SpecialFoldersSandbox sandbox_;
  std::string record_, stub_;
};

// One row of the table: a change made to the action from XCopy() and the switches that must
// follow. The name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct CommandLineCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*configure)(TKWXCopyAction&);
  const char* switches;  // after the two folders
};

// Day 31 cannot be taken for a month, so the expected /D:1-31-2024 settles that the month comes
// first, and that it is written without a leading zero.
TDateTime JanuaryThe31st() {
  TDateTime date = 0;
  TryEncodeDate(2024, 1, 31, date);
  return date;
}

// Every row contains /Y /I, which an untouched action already gives; the rest comes from the row's
// own settings. Empty folders add /E only together with the recursive mode, and clearing the
// archive bit counts only when archive files alone are copied.
const CommandLineCase kCommandLines[] = {
    {"NewAction", [](TKWXCopyAction&) {}, "/Y /I"},
    {"NormalModeTakesNoEmptyFolders", [](TKWXCopyAction& a) { a.CopyEmptyDirectories = true; }, "/Y /I"},
    {"RecursiveQuietWithEmptyFolders",
     [](TKWXCopyAction& a) {
       // The log switch precedes the mode switch, and /E follows the /S it depends on, whatever
       // the order of these assignments.
       a.XCopyMode = mdRecursive;
       a.XCopyLogMode = logQuiet;
       a.CopyEmptyDirectories = true;
     },
     "/Y /I /Q /S /E"},
    {"StructureOnly", [](TKWXCopyAction& a) { a.XCopyMode = mdDirStructure; }, "/Y /I /T"},
    {"TurnOffArchiveBitAloneAddsNothing", [](TKWXCopyAction& a) { a.TurnOffArchiveBit = true; }, "/Y /I"},
    {"ArchiveOnly", [](TKWXCopyAction& a) { a.OnlyArchiveFiles = true; }, "/Y /I /A"},
    {"ArchiveOnlyAndTurnOff",
     [](TKWXCopyAction& a) {
       // Together the two flags give /M in place of /A, not both switches.
       a.OnlyArchiveFiles = true;
       a.TurnOffArchiveBit = true;
     },
     "/Y /I /M"},
    {"EverySwitchInItsOrder",
     [](TKWXCopyAction& a) {
       // Test mode supplies /L and the verbose log /F, so neither /S nor /E shows up here.
       a.XCopyMode = mdTest;
       a.XCopyLogMode = logVerbose;
       a.CopyHiddenAndSys = a.OverwriteReadOnly = a.CopyAttributes = a.OnlyFilesThatAlreadyExist = true;
       // Both date rules are set at once and give /D as well as /D:1-31-2024. The action takes the
       // pair as it is; it is the options page that unticks one when the other is chosen.
       a.CopyNetworkedFiles = a.Verify = a.IgnoreErrors = a.CopyNewerFiles = a.CopyFilesChnagedAfter = true;
       a.CopyUsingShortNames = a.CopyFileAuditSettings = a.CopyEncryptedIfNotSupportedInDest = true;
       a.CopyOwnershipAndACL = true;
       a.ChangedAfterDate = JanuaryThe31st();
     },
     "/Y /I /F /L /H /R /K /U /Z /V /C /D /D:1-31-2024 /N /X /G /O"},
};

class XCopyCommandLineTest : public XCopyTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(XCopyCommandLineTest, BuildsTheDocumentedCommandLine) {
  auto action = XCopy();
  GetParam().configure(*action);
  EXPECT_TRUE(Run(*action)) << Log();
  // Both folders are quoted, and /data/out has gained its closing separator.
  const std::string folders = "\"" + folder_.Path() + "/in/*.*\" \"/data/out/\" ";
  EXPECT_EQ(Logged(), folders + GetParam().switches);
  // Without a password in the folders, the stored command line and the logged one are the same
  // text.
  EXPECT_EQ(action->LastCommandLine(), folders + GetParam().switches);
}

// The generator names each case after its row, so a failure reads as NewAction or ArchiveOnly and
// not as an index.
INSTANTIATE_TEST_SUITE_P(Settings, XCopyCommandLineTest, ::testing::ValuesIn(kCommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XCopyTest, TheStubGetsTheFoldersAsSingleArguments) {
  auto action = XCopy();
  // The space is the point: without the quotes the folder would reach the script as two arguments,
  // on two lines.
  action->Destination = folder_.Path() + "/my out";
  EXPECT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Recorded(), folder_.Path() + "/in/*.*\n" + folder_.Path() + "/my out/\n/Y\n/I\n");
}

TEST_F(XCopyTest, TheExcludeListGoesToTheToolInAFileThatIsGoneAfterTheRun) {
  auto action = XCopy();
  // An entry that is blank only after expansion must be dropped just like the literally blank one
  // above it.
  Define("Empty", btString, "");
  action->GetExcludeFiles()->Add("obj");
  action->GetExcludeFiles()->Add("");
  action->GetExcludeFiles()->Add("%Empty%");
  action->GetExcludeFiles()->Add("*.tmp");
  EXPECT_TRUE(Run(*action)) << Log();
  const std::string recorded = Recorded();
  const auto exclude = recorded.find("/EXCLUDE:");
  ASSERT_NE(exclude, std::string::npos) << recorded;
  // 9 is the length of "/EXCLUDE:", and the file name runs up to the line end the script printed
  // after that argument.
  const std::string file = recorded.substr(exclude + 9, recorded.find('\n', exclude) - exclude - 9);
  EXPECT_EQ(std::filesystem::path(file).filename().string().substr(0, 3), "xcp");
  // The script copied these bytes while the file still existed. Each remaining entry ends in CR
  // LF, and both blank ones left no line.
  EXPECT_NE(recorded.find("/EXCLUDE:" + file + "\nobj\r\n*.tmp\r\n"), std::string::npos) << recorded;
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(action->ExcludeFileName().empty());
  // The wildcard only causes a warning: the run succeeded and *.tmp was written to the file
  // unchanged.
  EXPECT_TRUE(HasMessage(TStatusTag::Warning,
                         "Warning: Excluded file list contains wildcard characters. XCopy exclude list does not "
                         "support wildcards, substring matching only."))
      << Log();
}

TEST_F(XCopyTest, WithTheProgramMissingTheExcludeFileIsGoneToo) {
  auto action = XCopy();
  // With no stub, GetExecutable answers with the action's own path, which must not exist on the
  // machine running the test.
  action->Program.clear();
  action->GetExcludeFiles()->Add("obj");
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Exe : /usr/bin/xcopy.exe - does not exist!")) << Log();
  // The script did not run, so the file's name can only come from the log; the command line is
  // logged even though the program is missing.
  const std::string logged = Logged();
  const std::string file = logged.substr(logged.find("/EXCLUDE:") + 9);
  EXPECT_FALSE(std::filesystem::exists(file)) << file;
  // Holds whatever the file was called, because nothing at all may remain in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(SpecialFoldersSandbox::Path(TSpecialFolder::Temporary)));
}

TEST_F(XCopyTest, AnExcludeListOfNothingMakesNoFile) {
  auto action = XCopy();
  action->GetExcludeFiles()->Add("");
  EXPECT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Recorded().find("/EXCLUDE:"), std::string::npos);
}

TEST_F(XCopyTest, APasswordInTheSourceIsMaskedInTheLog) {
  Define("Pw", btPassword, "s3cret");
  auto action = XCopy();
  // The variable sits in the middle of the path, so the mask must replace that part and leave the
  // folders around it readable.
  action->Destination = "/data/%Pw%/out";
  EXPECT_TRUE(Run(*action)) << Log();
  EXPECT_NE(Logged().find("\"/data/*****/out/\""), std::string::npos) << Logged();
  EXPECT_EQ(Log().find("s3cret"), std::string::npos) << Log();
  // Masking is for the log alone; the program still receives the real value.
  EXPECT_NE(Recorded().find("/data/s3cret/out/"), std::string::npos);
}

TEST_F(XCopyTest, ValidationNamesTheMissingFolders) {
  // Made without XCopy(), so both folders are empty. One call must report both, not stop at the
  // first.
  auto action = Make<TKWXCopyAction>();
  auto errors = std::make_shared<testing::TRecordingValidationError>();
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{"Source=A source must be specified",
                                                     "Destination=A destination must be specified"}));
}

TEST(XCopyExcludePage, AWildcardNameAsksWhetherToDropTheStar) {
  std::vector<std::string> asked;
  int answer = 6;
  // The hook refers to answer and asked by reference: changing answer below changes the next
  // reply, and the hook has to be cleared before these locals go away.
  MessageBoxHook().Set([&](const std::string& text, const std::string& title, int) {
    asked.push_back(title + "|" + text);
    return answer;
  });
  TKWXcopyExcludeFilesFrame page;
  std::string name = "/build/*.obj";
  // The name is passed in and out. Reply 6 drops the star from the file name and leaves the folder
  // part alone.
  EXPECT_TRUE(page.CheckFileName(name));
  EXPECT_EQ(name, "/build/.obj");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "Invalid Wildcard|Filename *.obj contains wildcard character *. \r\n\r\nXCopy does not support wildcards, "
            "only substring matching. \r\n\r\nChange *.obj to .obj?");
  // Reply 7 accepts the name with its star; reply 2, further down, makes the check return false.
  answer = 7;
  name = "*.obj";
  EXPECT_TRUE(page.CheckFileName(name));
  EXPECT_EQ(name, "*.obj");
  answer = 2;
  EXPECT_FALSE(page.CheckFileName(name));
  name = "plain.obj";
  EXPECT_TRUE(page.CheckFileName(name));
  // Three questions for four names: one without a star is accepted unasked.
  EXPECT_EQ(asked.size(), 3u);
  MessageBoxHook().Set(nullptr);
}

TEST(XCopyPages, TheChoicesThatExcludeOrFollowEachOther) {
  auto action = std::make_shared<TKWXCopyAction>();
  TXCopyOptionsFrame options;
  options.ReadActionData(*action);
  options.Control("chkCopyNewerFiles").Checked = true;
  // The test ticks the box and then calls the click handler itself; the handler is what unticks
  // the competing choice.
  options.NewerFilesClicked();
  options.Control("chkCopyFilesChnagedAfter").Checked = true;
  options.ChangedAfterClicked();
  EXPECT_FALSE(options.Control("chkCopyNewerFiles").Checked);
  options.Control("dtpChangedAfterDate").Text = "2024-01-31";
  options.WriteActionData(*action);
  EXPECT_TRUE(action->CopyFilesChnagedAfter);
  EXPECT_EQ(action->ChangedAfterDate, JanuaryThe31st());

  TXCopyAttribFrame attributes;
  attributes.ReadActionData(*action);
  // Same rule as in the command lines: clearing the archive bit has no effect unless only archive
  // files are copied, so the box stays disabled until then.
  EXPECT_FALSE(attributes.Control("chkTurnOffArchiveBit").Enabled);
  attributes.Control("chkOnlyArchiveFiles").Checked = true;
  attributes.UpdateActions();
  EXPECT_TRUE(attributes.Control("chkTurnOffArchiveBit").Enabled);
  attributes.Control("chkCopyFileAuditSettings").Checked = true;
  // Choosing audit settings brings ownership and ACL along; the test never ticks that box, yet the
  // action ends up with it set.
  attributes.AuditSettingsClicked();
  attributes.WriteActionData(*action);
  EXPECT_TRUE(action->CopyOwnershipAndACL);
  EXPECT_TRUE(action->OnlyArchiveFiles);

  TXCopyMainFrame main;
  main.ReadActionData(*action);
  main.Control("rbTest").Checked = true;
  // Both radio buttons are set by hand, so that exactly one mode is ticked when the page is
  // written back.
  main.Control("rbNormal").Checked = false;
  main.WriteActionData(*action);
  EXPECT_EQ(action->XCopyMode, mdTest);
}

}  // namespace
}  // namespace quillon::filetest
