// The robocopy actions over a stub robocopy named by the machine's option: the command line
// each setting builds and its quoting, the job message, the verdict on every exit code, the
// validation, and the option object with its page.
#include "plugins/file/tools/robocopy_action.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "core/options/option_round_trip.h"
#include "core/options/options_fixture.h"
#include "core/options/options_service.h"
#include "core/process/fake_process.h"
#include "core/process/process.h"
#include "platform/special_folders_sandbox.h"
#include "plugins/file/file_action_fixture.h"
#include "plugins/file/pages/robocopy_options_frame.h"
#include "plugins/file/tools/robocopy_options.h"

namespace quillon::filetest {
namespace {

// Reaches the options fixture's reset, which forgets the registered options and their store.
struct TRobocopyOptionsReset : testing::OptionsFixture {
  using OptionsFixture::Restore;
};

class RobocopyTest : public FileActionTest {
 protected:
  void SetUp() override {
    FileActionTest::SetUp();
    TRobocopyOptionsReset::Restore();
    RegisterOptionsService();
    process_impl::RegisterTypes();
    RegisterRobocopyOptions(false);
    record_ = folder_.Path() + "/argv.txt";
    Stub(0);
  }
  void TearDown() override {
    FileActionTest::TearDown();
    TRobocopyOptionsReset::Restore();
  }
  // A robocopy that records its arguments, one a line, and exits with code.
  void Stub(int code) {
    const std::string stub = Put("robocopy.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                                    record_ + "'; done\nexit " + std::to_string(code) + "\n");
    ::chmod(stub.c_str(), 0755);
    RobocopyOptions()->SetRobocopyPath(stub);
  }
  template <class A = TKWRobocopyCopyAction>
  std::shared_ptr<A> Robocopy() {
    auto action = Make<A>();
    action->SourceDir = folder_.Path() + "/src";
    action->DestDir = folder_.Path() + "/dst";
    return action;
  }
  std::vector<std::string> Recorded() {
    std::vector<std::string> lines;
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string Folders() { return folder_.Path() + "/src " + folder_.Path() + "/dst "; }

  SpecialFoldersSandbox sandbox_;
  std::string record_;
};

TEST_F(RobocopyTest, ANewCopyActionBuildsTheDefaultCommandLine) {
  auto action = Robocopy();
  EXPECT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(action->LastCommandLine(), Folders() + "/NP /R:10 /W:30 /S /COPY:DAT");
  EXPECT_EQ(Recorded(), (std::vector<std::string>{folder_.Path() + "/src", folder_.Path() + "/dst", "/NP", "/R:10",
                                                  "/W:30", "/S", "/COPY:DAT"}));
  EXPECT_TRUE(HasMessage(TStatusTag::Information, "Calling Robocopy with command line: " + Folders() +
                                                      "/NP /R:10 /W:30 /S /COPY:DAT"))
      << Log();
  EXPECT_TRUE(HasMessage(TStatusTag::Success, "Done - No changes")) << Log();
}

struct SwitchCase {
  const char* name;
  void (*configure)(TKWRobocopyCopyAction&);
  const char* expected;  // the command line, "<dir>" standing for the test's folder
};

TDateTime RoboJanuaryThe31st() {
  TDateTime date = 0;
  TryEncodeDate(2024, 1, 31, date);
  return date;
}

const SwitchCase kSwitches[] = {
    {"FolderWithABlankLosesItsDelimiter",
     [](TKWRobocopyCopyAction& a) { a.SourceDir = "<dir>/My Data/"; },
     "\"<dir>/My Data\" <dir>/dst /NP /R:10 /W:30 /S /COPY:DAT"},
    {"FolderWithoutABlankIsKept", [](TKWRobocopyCopyAction& a) { a.SourceDir = "<dir>/Data/"; },
     "<dir>/Data/ <dir>/dst /NP /R:10 /W:30 /S /COPY:DAT"},
    {"IncludesFormOneArgumentWithATrailingBlank",
     [](TKWRobocopyCopyAction& a) {
       a.GetIncludeFiles()->Add("a.txt");
       a.GetIncludeFiles()->Add("my file.txt");
     },
     "<dir>/src <dir>/dst a.txt \"my file.txt\"  /NP /R:10 /W:30 /S /COPY:DAT"},
    {"MaxAgeAsADate",
     [](TKWRobocopyCopyAction& a) {
       a.ExcludeOldFiles = true;
       a.MaxAgeDate = RoboJanuaryThe31st();
     },
     "<dir>/src <dir>/dst /NP /R:10 /W:30 /S /MAXAGE:20240131 /COPY:DAT"},
    {"MinLADAsDays",
     [](TKWRobocopyCopyAction& a) {
       a.ExcludeLADNewFiles = true;
       a.UseMinLADDays = true;
       a.MinLADDays = 7;
     },
     "<dir>/src <dir>/dst /NP /R:10 /W:30 /S /MINLAD:7 /COPY:DAT"},
    {"NoMaxForZero",
     [](TKWRobocopyCopyAction& a) {
       a.ExcludeLargeFiles = true;
       a.ExcludeSmallFiles = true;
       a.MinFileSizeBytes = 10;
     },
     "<dir>/src <dir>/dst /NP /R:10 /W:30 /S /MIN:10 /COPY:DAT"},
    {"LogFileWithABlank", [](TKWRobocopyCopyAction& a) { a.LogFile = "<dir>/my log"; },
     "<dir>/src <dir>/dst /NP /R:10 /W:30 /LOG:\"<dir>/my log\" /TEE /S /COPY:DAT"},
    {"EmptyFoldersOnlyWithSubfolders",
     [](TKWRobocopyCopyAction& a) {
       a.IncludeSubDirs = false;
       a.IncludeEmptyDirs = true;
     },
     "<dir>/src <dir>/dst /NP /R:10 /W:30 /COPY:DAT"},
    {"EverySwitchInItsOrder",
     [](TKWRobocopyCopyAction& a) {
       a.GetExtraCmdLine()->Add("/MT:4 /XJD");
       a.SuppressFileDirSizes = a.DisableLoggingJobHeader = a.DisableLoggingFileNames = true;
       a.DisableLoggingDirNames = a.DisableLoggingJobSummary = a.DisplayFileTimestamps = true;
       a.SuppressFileClasses = a.VerboseOutput = a.DisplayFullPathnames = a.ReportExtraFiles = true;
       a.LogFile = "<dir>/log.txt";
       a.AppendToLogFile = true;
       a.IncludeEmptyDirs = true;
       a.DoIncludeUsingAttrib = true;
       a.IncludeFilesAttrib = {aEncrypted, aReadOnly};
       a.ExcludeFilesAttrib = {aHidden};
       a.OnlyArchiveFilesAndClearArchiveBit = a.ExcludeJunctionPoints = a.ExcludeTaggedChanged = true;
       a.ExcludeTaggedNewer = a.ExcludeTaggedOlder = a.ExcludeTaggedExtra = a.ExcludeTaggedLonely = true;
       a.GetExcludeFiles()->Add("*.obj");
       a.GetExcludeFiles()->Add("my file.tmp");
       a.GetExcludeDirs()->Add("<dir>/bin/");
       a.IncludeTaggedSame = a.IncludeTaggedTweaked = a.OnlyListFiles = a.WaitForSharesToBeDefined = true;
       a.DelayToFreeUpBandwidth = 50;
       a.CopyFlags = {cfData, cfSecurity, cfAuditing};
       a.SetSetAttribInCopiedFiles({aArchive, aReadOnly});
       a.SetTurnOffAttribInCopiedFiles({aTemporary});
       a.FATFileTimes = a.FATFileNames = a.RestartableMode = true;
     },
     "<dir>/src <dir>/dst /NP /R:10 /W:30 /MT:4 /XJD /NS /NJH /NFL /NDL /NJS /TS /NC /V /FP /X "
     "/LOG+:<dir>/log.txt /TEE /S /E /IA:R /IA:E /XA:H /M /XJ /XC /XN /XO /XX /XL /XF *.obj \"my file.tmp\" "
     "/XD <dir>/bin /IS /IT /L /TBD /IPG:50 /COPY:DSU /A+:R /A+:A /A-:T /FFT /FAT /Z"},
};

std::string WithFolder(std::string text, const std::string& folder) {
  for (auto at = text.find("<dir>"); at != std::string::npos; at = text.find("<dir>", at + folder.size())) {
    text.replace(at, 5, folder);
  }
  return text;
}

class RobocopySwitchTest : public RobocopyTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(RobocopySwitchTest, BuildsTheDocumentedCommandLine) {
  auto action = Robocopy();
  GetParam().configure(*action);
  action->SourceDir = WithFolder(action->SourceDir, folder_.Path());
  action->LogFile = WithFolder(action->LogFile, folder_.Path());
  TStringList dirs;
  for (int i = 0; i < action->GetExcludeDirs()->Count(); ++i) {
    dirs.Add(WithFolder((*action->GetExcludeDirs())[i], folder_.Path()));
  }
  action->GetExcludeDirs()->Assign(dirs);
  EXPECT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(action->LastCommandLine(), WithFolder(GetParam().expected, folder_.Path()));
}

INSTANTIATE_TEST_SUITE_P(Settings, RobocopySwitchTest, ::testing::ValuesIn(kSwitches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RobocopyTest, TwoIncludesReachRobocopyAsTwoArguments) {
  auto action = Robocopy();
  action->GetIncludeFiles()->Add("a.txt");
  action->GetIncludeFiles()->Add("my file.txt");
  EXPECT_TRUE(Run(*action)) << Log();
  const auto args = Recorded();
  ASSERT_GE(args.size(), 4u);
  EXPECT_EQ(args[2], "a.txt");
  EXPECT_EQ(args[3], "my file.txt");
}

TEST_F(RobocopyTest, MirrorMoveAndJobAddTheirSwitches) {
  auto mirror = Robocopy<TKWRobocopyMirrorAction>();
  mirror->IncludeSubDirs = mirror->IncludeEmptyDirs = true;
  EXPECT_TRUE(Run(*mirror)) << Log();
  EXPECT_EQ(mirror->LastCommandLine(), Folders() + "/NP /R:10 /W:30 /S /E /MIR");
  EXPECT_EQ(mirror->GetFormattedDescription(),
            "Robocopy Mirror [ Mirror " + folder_.Path() + "/src to " + folder_.Path() + "/dst ]");
  auto move = Robocopy<TKWRobocopyMoveAction>();
  EXPECT_TRUE(Run(*move)) << Log();
  EXPECT_EQ(move->LastCommandLine(), Folders() + "/NP /R:10 /W:30 /MOVE");
  move->PreserveSourceDirTree = true;
  EXPECT_TRUE(Run(*move)) << Log();
  EXPECT_EQ(move->LastCommandLine(), Folders() + "/NP /R:10 /W:30 /MOV");
  auto job = Robocopy<TKWRobocopyJobAction>();
  job->GetJobFiles()->Add(folder_.Path() + "/nightly.rcj");
  job->GetJobFiles()->Add(folder_.Path() + "/my job.rcj");
  EXPECT_TRUE(Run(*job)) << Log();
  EXPECT_EQ(job->LastCommandLine(), Folders() + "/NP /R:10 /W:30 /JOB:" + folder_.Path() + "/nightly.rcj /JOB:\"" +
                                        folder_.Path() + "/my job.rcj\"");
}

TEST_F(RobocopyTest, AJobWithoutFilesFailsBeforeRobocopyStarts) {
  auto job = Robocopy<TKWRobocopyJobAction>();
  EXPECT_FALSE(Run(*job));
  EXPECT_TRUE(HasMessage(TStatusTag::Error,
                         "Error : No Robocopy jobs have been specified. To run Robocopy without jobs, use the "
                         "\"Robocopy\" action."))
      << Log();
  EXPECT_TRUE(Recorded().empty());
}

struct ExitCase {
  int code;
  const char* line;  // none for nullptr
  TStatusTag tag;
  bool result;
};

class RobocopyExitTest : public RobocopyTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(RobocopyExitTest, ReadsTheExitCodeAsFlags) {
  Stub(GetParam().code);
  auto action = Robocopy();
  EXPECT_EQ(Run(*action), GetParam().result) << Log();
  for (const char* line : {"Done - No changes", "Done - Copy successful", "Done - Extra files", "Done - Mismatches",
                           "Done - Failed Copies", "Done - Fatal Error"}) {
    const bool expected = GetParam().line && std::string(line) == GetParam().line;
    EXPECT_EQ(HasMessage(GetParam().tag, line), expected) << line << "\n" << Log();
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, RobocopyExitTest,
                         ::testing::Values(ExitCase{0, "Done - No changes", TStatusTag::Success, true},
                                           ExitCase{1, "Done - Copy successful", TStatusTag::Success, true},
                                           ExitCase{2, "Done - Extra files", TStatusTag::Success, true},
                                           ExitCase{3, nullptr, TStatusTag::Success, true},
                                           ExitCase{4, "Done - Mismatches", TStatusTag::Error, false},
                                           ExitCase{8, "Done - Failed Copies", TStatusTag::Error, false},
                                           ExitCase{16, "Done - Fatal Error", TStatusTag::Error, false},
                                           ExitCase{5, nullptr, TStatusTag::Error, false}),
                         [](const auto& info) { return std::to_string(info.param.code); });

TEST_F(RobocopyTest, AnExitCodeBeyondAByteIsTakenUnsigned) {
  auto action = Robocopy();
  testing::TFakeProcess process;
  process.LastReturn = 4294967295u;
  std::string error;
  context_ = std::make_shared<TFakeActionContext>();
  action->StartAction(context_);
  EXPECT_FALSE(action->InterpretProcessResult(process, error));
  process.LastReturn = 2;
  EXPECT_TRUE(action->InterpretProcessResult(process, error));
  action->EndAction(true);
}

TEST_F(RobocopyTest, ValidationNamesTheOptionObjectWithoutAPath) {
  RobocopyOptions()->SetRobocopyPath("");
  auto action = Make<TKWRobocopyJobAction>();
  auto errors = std::make_shared<testing::TRecordingValidationError>();
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{
                               "Robocopy Options=The Robocopy.exe file path has not been specified",
                               "Source Directory=The source directory must be specified",
                               "Destination Directory=The destination directory must be specified"}));
}

TEST_F(RobocopyTest, AnUnsetLocationIsReportedAsAMissingProgram) {
  RobocopyOptions()->SetRobocopyPath("");
  auto action = Robocopy();
  EXPECT_FALSE(Run(*action));
  EXPECT_TRUE(HasMessage(TStatusTag::Error, "Target executable not specified.")) << Log();
}

class RobocopyOptionsTest : public testing::OptionsFixture {};

TEST_F(RobocopyOptionsTest, IdentityAndTheRegisteredObject) {
  TKWRobocopyOptions fresh;
  EXPECT_EQ(fresh.GetOptionsName(), "Robocopy");
  EXPECT_EQ(fresh.GetOptionsCategory(), "Archivers");
  EXPECT_EQ(fresh.GetOptionKey(), "Robocopy");
  EXPECT_EQ(fresh.GetOptionType(), ktMachine);
  EXPECT_FALSE(RobocopyOptions());
  RegisterRobocopyOptions(false);
  ASSERT_TRUE(RobocopyOptions());
}

class RobocopyOptionsRoundTrip : public testing::OptionRoundTripTest {};

TEST_P(RobocopyOptionsRoundTrip, TheLocationIsKeptAsStored) {
  EXPECT_EQ(GetParam().savedAfterLoading(GetParam().stored), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RobocopyOptionsRoundTrip,
    ::testing::Values(
        // Nothing stored and no robocopy.exe in the system folder: nothing found.
        testing::OptionRoundTripCase{"Unset", &testing::OptionRoundTripTest::SavedAfterLoading<TKWRobocopyOptions>,
                                     "", "Location=\r\n"},
        testing::OptionRoundTripCase{"StoredButMissing",
                                     &testing::OptionRoundTripTest::SavedAfterLoading<TKWRobocopyOptions>,
                                     "Location=/opt/tools/robocopy.exe\r\n", "Location=/opt/tools/robocopy.exe\r\n"}),
    testing::RoundTripName);

TEST_F(RobocopyOptionsTest, AnUnchangedPageTextChangesNothing) {
  TKWRobocopyOptions options;
  options.SetRobocopyPath("%Tools%/robocopy.exe");
  EXPECT_TRUE(options.IsModified());
  {
    auto writer = NewOptionsWriter(ktMachine);
    writer->SetKey("Robocopy", false);
    options.SaveOptions(*writer);
  }
  EXPECT_FALSE(options.IsModified());
  options.SetRobocopyPath("%Tools%/robocopy.exe");
  EXPECT_FALSE(options.IsModified());
  TRobocopyOptionsFrame page;
  EXPECT_EQ(page.GetPageName(), "Robocopy");
  page.ReadOptions(options);
  page.WriteOptions(options);
  EXPECT_FALSE(options.IsModified());
  page.RobocopyLocation.Text = "/usr/local/bin/robocopy";
  page.WriteOptions(options);
  EXPECT_TRUE(options.IsModified());
  EXPECT_EQ(options.GetRobocopyPath(), "/usr/local/bin/robocopy");
}

}  // namespace
}  // namespace quillon::filetest
