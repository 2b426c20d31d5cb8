// A password's value run through every path a project can give it, end to end through the
// quillon program: no byte the run writes for users holds it, a child's command line that
// holds it is warned of, and masking changes nothing the actions compute.
#include <string>
#include <utility>
#include <vector>

#include "apps/quillon/secret_canary_fixture.h"

namespace quillon::testing {
namespace {

struct TCanaryCase {
  const char* Name;
  // Actions inside the Try, in the project format.
  const char* Actions;
  // A derived piece of the canary that must not show either; empty for none.
  const char* Piece;
  bool WarnsOfCommandLine;
};

std::ostream& operator<<(std::ostream& out, const TCanaryCase& c) { return out << c.Name; }

class SecretCanaryPathTest : public SecretCanaryTest, public ::testing::WithParamInterface<TCanaryCase> {};

TEST_P(SecretCanaryPathTest, NoWrittenTextHoldsTheSecret) {
  const TCanaryCase& c = GetParam();
  const std::string project = WriteProject(c.Actions);
  const TRun run = RunCanary(project);
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  for (const auto& [where, bytes] : WrittenTexts(run, project)) {
    EXPECT_EQ(bytes.find(kCanary), std::string::npos) << where << ":\n" << bytes;
    if (*c.Piece != '\0') {
      EXPECT_EQ(bytes.find(c.Piece), std::string::npos) << where << ":\n" << bytes;
    }
  }
  const std::string warning = "holds the value of password variable Pw; other local users can read it while the "
                              "program runs.";
  EXPECT_EQ(run.Out.find(warning) != std::string::npos, c.WarnsOfCommandLine) << run.Out;
}

const std::string kRaised = Action("action.raise", {{"exceptionmessage", "raised with %Pw% inside"}});
const std::string kInteger = SetVariable("Out", "%Pw%", "ftInteger");
const std::string kFloat = SetVariable("Out", "%Pw%", "ftFloat");
const std::string kDateTime = SetVariable("Out", "%Pw%", "ftDateTime");
const std::string kBoolean = SetVariable("Out", "%Pw%", "ftBoolean");
const std::string kNotFound = RunProgram("/nonexistent/prog-%Pw%", "");
const std::string kListed = CallCallee("%Pw%");
const std::string kDerived = SetVariable("Copy", "%Pw.SubString(1,5)%") + SetVariable("Copy2", "%Copy%");
const std::string kCopied = SetVariable("Copy", "copied %Pw% here") + SetVariable("Copy2", "%Copy%");
const std::string kAppended =
    Action("action.variable.append", {{"expandvariables", "true"}, {"newvalue", "+%Pw%"}, {"variablename", "Copy"}}) +
    SetVariable("Copy2", "%Copy%");
const std::string kDefined = Action("action.variable.define", {{"defaultvalue", "d-%Pw%"},
                                                               {"expandexpressionbeforesetting", "true"},
                                                               {"kwvariable", "Defined"}}) +
                             SetVariable("Copy2", "%Defined%");
const std::string kArgument = RunProgram("sh", "-c \"test -n $0\" %Pw%");
const std::string kShell = Action("trundoscmdaction", {{"command", "test -n %Pw%"}, {"params", "test -n %Pw%"}, {"timeoutlength", "0"}});

// Values made from the password by actions that store a variable their own way; each ends by
// logging every variable's value, which must show the stored one masked.
const std::string kLogged = Action("tkwlogvariablesaction", {{"logallvariables", "true"}});
const std::string kReplacedTemplate = SetVerbatim("Copy2", "t-$(Pw)-%Pw%") +
                                      Action("tkwreplacevariablesaction", {{"desttype", "rfVariable"},
                                                                           {"destvariable", "Copy"},
                                                                           {"sourcetype", "rfVariable"},
                                                                           {"sourcevariable", "Copy2"},
                                                                           {"writebacktosource", "false"},
                                                                           {"writetolog", "true"}}) +
                                      SetVerbatim("Copy2", "-") + kLogged;
const std::string kFoundReplaced = SetVerbatim("Copy2", "abc") +
                                   Action("tkwtextfindaction", {{"destinationvariable", "Copy"},
                                                                {"expandvarswhenreplacing", "true"},
                                                                {"kwvariable", "Copy2"},
                                                                {"replacementmode", "trDestinationVariable"},
                                                                {"replacementtext", "%Pw%"},
                                                                {"searchstring", "b"},
                                                                {"substitute", "true"},
                                                                {"usevariable", "true"}}) +
                                   kLogged;
const std::string kIniValue = Action("treadinifileaction", {{"expandvariablesinvalue", "true"},
                                                            {"inifile", "@DIR@/canary.ini"},
                                                            {"section", "S"},
                                                            {"valuename", "K"},
                                                            {"variablename", "Copy"}}) +
                              kLogged;
const std::string kSorted = Action("tkwsortaction", {{"outvariable", "Copy"}, {"sourcetext", "b%Pw%\na"}}) + kLogged;
const std::string kAtIndex = Action("tkwtextgetlineaction", {{"customlinesepchar", ","},
                                                             {"lineseptype", "tlsCustom"},
                                                             {"linetoget", "tlFirst"},
                                                             {"outvariable", "Copy"},
                                                             {"sourcetext", "%Pw%,z"}}) +
                             kLogged;
const std::string kFolderNames =
    Action("tfolderiterator", {{"startingfolder", "@DIR@/src-%Pw%"}, {"variablename", "Copy"}}, kLogged) + kLogged;
// Files named after the password: every message that quotes a path or a name.
const std::string kFolder = "@DIR@/src-%Pw%";
const std::string kLockFile = Action("tkwmutexaction", {{"filename", "@DIR@/lock-%Pw%"}, {"mode", "mmFileLock"}});
const std::string kMutex = Action("tkwmutexaction", {{"mode", "mmGlobalMutex"}, {"mutexname", "m-%Pw%"}});
const std::string kExists =
    Action("tfileexistsaction", {{"existsmode", "feIgnore"}, {"fileordirectory", kFolder + "/a.txt"}}) +
    Action("tfileexistsaction", {{"existsmode", "feIgnore"}, {"fileordirectory", kFolder}}) +
    Action("tfileexistsaction", {{"existsmode", "feIgnore"}, {"fileordirectory", kFolder + "/*.none"}});
const std::string kCopied2 = Action("tcopyfilesaction", {{"filespec", kFolder + "/*.txt"},
                                                         {"logfilesaffected", "true"},
                                                         {"target", "@DIR@/dst-%Pw%"},
                                                         {"targetisdir", "true"}});
const std::string kDeleted = Action("tdeletefilesaction", {{"filespec", kFolder + "/*.txt"}});
const std::string kSums = Action("tkwfilecrcaction", {{"comparetocrc", "%Pw%"},
                                                      {"failifdifftocrc", "true"},
                                                      {"filename", kFolder + "/a.txt"},
                                                      {"kwvariable", "Out"}}) +
                          Action("tkwfilemd5action", {{"comparetomd5", "%Pw%"},
                                                      {"failifdifftomd5", "true"},
                                                      {"filename", kFolder + "/a.txt"},
                                                      {"kwvariable", "Out"}});
// A file whose name holds the password and a control character, which the file errors write
// out: the error still quotes the name in its display form.
const std::string kLineOfEscapedName =
    Action("tkwtextgetlineaction",
           {{"filename", kFolder + "/missing-%Pw%\x1b[31m.txt"}, {"outvariable", "Out"}, {"usefile", "true"}});
// The file actions' own messages on their way to success, each quoting names made from the
// password, and a date whose format holds it.
const std::string kFileActions =
    Action("tkwgetfilesizeaction", {{"filename", kFolder + "/a.txt"}}) +
    Action("tcreatedirectoryaction", {{"fileordirectory", kFolder + "/new"}}) +
    Action("tconcataction", {{"destinationfile", kFolder + "/c.txt"},
                             {"sourcefile1", kFolder + "/a.txt"},
                             {"sourcefile2", kFolder + "/a.txt"}}) +
    Action("ttouchfilesaction", {{"filespec", kFolder + "/*.txt"}, {"logfilesaffected", "true"}, {"usenow", "true"}}) +
    Action("trenamediraction", {{"newdirname", "d-%Pw%.txt"}, {"renamedir", "false"}, {"sourcefile", kFolder + "/c.txt"}}) +
    Action("tmovefilesaction", {{"filespec", kFolder + "/d-%Pw%.txt"}, {"target", kFolder + "/new/e-%Pw%.txt"}}) +
    Action("tkwfilecompareaction", {{"filea", kFolder + "/a.txt"}, {"fileb", kFolder + "/a.txt"}}) +
    Action("tkwreadtextfileaction", {{"filename", kFolder + "/a.txt"}}) +
    Action("tfileiterator", {{"filespec", kFolder + "/*.txt"}, {"kwvariable", "Copy"}}) +
    Action("twriteinifileaction", {{"allowcreate", "true"},
                                   {"inifile", kFolder + "/w.ini"},
                                   {"newvalue", "v"},
                                   {"section", "S"},
                                   {"valuename", "K"}}) +
    Action("tdatetimeaction", {{"dateformat", "'%Pw%'yyyy"}, {"kwvariable", "Copy"}}) +
    Action("tkwmovedirectoryaction", {{"destinationdirectory", kFolder + "/moved"}, {"directory", kFolder + "/new"}}) +
    Action("tcleandirectoryaction", {{"directory", kFolder + "/moved"}}) +
    Action("tdeletedirectoryaction", {{"fileordirectory", kFolder + "/moved"}}) +
    Action("tkwlogvariablesaction", {{"logallvariables", "true"}});

// The same through the packages: a package action of each kind that reads the password or
// expands a text that holds it (a standard one, an iterator, a program whose output the reader
// thread hands to the script as it comes), and the log kept in a variable by a .NET tool
// action and a disc action whose properties hold it.
std::string PackageAction(const std::string& type, const std::string& id,
                          std::vector<std::pair<std::string, std::string>> properties,
                          const std::string& children = "") {
  properties.insert(properties.begin(), {"actiontypeid", "{B5A1C0DE-" + id + "-4A00-8000-000000000000}"});
  return Action(type, properties, children);
}
const std::string kPackageDerived = PackageAction("canary.derive", "2001", {{"as.variable", "Copy"}}) + kLogged;
const std::string kPackageExpanded =
    PackageAction("canary.expand", "2002", {{"as.text", "e-%Pw%"}, {"as.variable", "Copy"}}) + kLogged;
const std::string kPackageItems =
    PackageAction("canary.each", "2003", {{"as.items", "%Pw%,z"}, {"as.variable", "Copy"}}, kLogged) + kLogged;
// The item made from the password comes in a later pass, which runs in a step of its own.
const std::string kPackageLaterItem =
    PackageAction("canary.each", "2003", {{"as.items", "a,%Pw%"}, {"as.variable", "Copy"}}, kLogged) + kLogged;
const std::string kPackageLiveOutput =
    PackageAction("canary.liveoutput", "2004", {{"as.variable", "Copy"}}) + kLogged;
const std::string kDotNetLog = Action("tkwassemblyinfoupdateraction", {{"attributes", "AssemblyTitle=t-%Pw%"},
                                                                       {"backupfiles", "false"},
                                                                       {"logtovariable", "Copy"},
                                                                       {"selection", "@DIR@/AssemblyInfo.cs"}}) +
                               kLogged;
const std::string kDiscLog = Action("tkwcdcreateisoaction", {{"fileliststr", "\"FILE\",\"\",\"@DIR@/plain.txt\",\"\","
                                                                             "\"NO\",\"\\\",\"NO\""},
                                                             {"isofile", "@DIR@/i-%Pw%.iso"},
                                                             {"logtovariable", "Copy"},
                                                             {"maximagesize", "640"},
                                                             {"volumelabel", "L%Pw%"}}) +
                             kLogged;

const TCanaryCase kCases[] = {
    {"RaisedMessage", kRaised.c_str(), "", false},
    {"ForcedInteger", kInteger.c_str(), "", false},
    {"ForcedFloat", kFloat.c_str(), "", false},
    {"ForcedDateTime", kDateTime.c_str(), "", false},
    {"ForcedBoolean", kBoolean.c_str(), "", false},
    {"ProgramNotFound", kNotFound.c_str(), "", false},
    {"ListParameterAndOutVariable", kListed.c_str(), "", false},
    {"DerivedValue", kDerived.c_str(), "ZXWV", false},
    {"CopyOfACopy", kCopied.c_str(), "", false},
    {"AppendedValue", kAppended.c_str(), "", false},
    {"DefinedVariable", kDefined.c_str(), "", false},
    {"ProgramArgument", kArgument.c_str(), "", true},
    {"ShellCommand", kShell.c_str(), "", true},
    {"ReplacedTemplate", kReplacedTemplate.c_str(), "", false},
    {"FoundAndReplaced", kFoundReplaced.c_str(), "", false},
    {"IniValueExpanded", kIniValue.c_str(), "", false},
    {"SortedList", kSorted.c_str(), "", false},
    {"TextAtIndex", kAtIndex.c_str(), "", false},
    {"FolderNames", kFolderNames.c_str(), "", false},
    {"LockFileName", kLockFile.c_str(), "", false},
    {"MutexName", kMutex.c_str(), "", false},
    {"FileExists", kExists.c_str(), "", false},
    {"CopiedFiles", kCopied2.c_str(), "", false},
    {"DeletedFiles", kDeleted.c_str(), "", false},
    {"Checksums", kSums.c_str(), "", false},
    {"LineOfEscapedName", kLineOfEscapedName.c_str(), "", false},
    {"FileActions", kFileActions.c_str(), "", false},
    {"PackageDerived", kPackageDerived.c_str(), "", false},
    {"PackageExpanded", kPackageExpanded.c_str(), "", false},
    {"PackageIteratorItems", kPackageItems.c_str(), "", false},
    {"PackageIteratorLaterItem", kPackageLaterItem.c_str(), "", false},
    {"PackageLiveOutput", kPackageLiveOutput.c_str(), "", false},
    {"DotNetLogToVariable", kDotNetLog.c_str(), "", false},
    {"DiscLogToVariable", kDiscLog.c_str(), "", false},
};

INSTANTIATE_TEST_SUITE_P(Paths, SecretCanaryPathTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The same values pass on to a child whole: the password, a copy of a copy, a derived piece and
// a list's out variable.
TEST_F(SecretCanaryTest, MaskingChangesNothingTheActionsCompute) {
  const std::string actions =
      SetVariable("Copy", "copied-%Pw%-here") + SetVariable("Copy2", "%Copy%") +
      SetVariable("Out", "%Pw.SubString(1,5)%") + CallCallee("%Pw%") +
      Action("trunprogramaction", {{"params", "-c \"echo $0 $1 $2 $3 > child.out\" %Pw% %Copy2% %Out% %Back%"},
                                   {"programname", "sh"},
                                   {"startindir", Path("")},
                                   {"timeoutlength", "0"}});
  const std::string project = WriteProject(actions);
  const TRun run = RunCanary(project);
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  const std::string canary = kCanary;
  EXPECT_EQ(ReadFile(Path("child.out")),
            canary + " copied-" + canary + "-here " + canary.substr(0, 5) + " " + canary + "\n")
      << run.Out;
  EXPECT_EQ(run.Out.find(canary), std::string::npos) << run.Out;
}

}  // namespace
}  // namespace quillon::testing
