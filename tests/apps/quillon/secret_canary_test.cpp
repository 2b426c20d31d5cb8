// A password's value run through every path a project can give it, end to end through the
// quillon program: no byte the run writes for users holds it, a child's command line that
// holds it is warned of, and masking changes nothing the actions compute.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "apps/quillon/runner_fixture.h"
#include "core/base/string_list.h"
#include "core/logging/log_archive.h"
#include "core/logging/log_transformer.h"
#include "core/project/formats/dsl_escape.h"
#include "core/utils/crypto_utils.h"
#include "core/utils/string_replace.h"
#include "test_paths.h"

namespace quillon::testing {
namespace {

// Letters outside hexadecimal digits, so no identifier or number in a log can hold them.
constexpr const char* kCanary = "QZXWVKRTJM";

struct TCanaryCase {
  const char* Name;
  // Actions inside the Try, in the project format.
  const char* Actions;
  // A derived piece of the canary that must not show either; empty for none.
  const char* Piece;
  bool WarnsOfCommandLine;
};

std::ostream& operator<<(std::ostream& out, const TCanaryCase& c) { return out << c.Name; }

// One action in the project format at the Try's depth, its values written as given. A value of
// several lines is written as the project writer writes one: a quoted line each, joined by "+".
std::string Action(const std::string& type, const std::vector<std::pair<std::string, std::string>>& properties,
                   const std::string& children = "") {
  std::string text = "        " + type + "\n        begin\n";
  for (const auto& [name, value] : properties) {
    const std::string escaped = EscapeString(value);
    const bool quoted = escaped.empty() || escaped.find_first_of(" \t\n") != std::string::npos;
    const std::string lines = FastReplace(escaped, "\n", "\" +\n            \"", true);
    text += "          " + name + " = " + (quoted ? "\"" + lines + "\"" : escaped) + "\n";
  }
  return text + children + "        end\n";
}

std::string SetVariable(const std::string& name, const std::string& value, const std::string& forceType = "ftDefault") {
  return Action("action.variable.set", {{"applytoexisting", "false"},
                                        {"doexpandexpression", "true"},
                                        {"forcetype", forceType},
                                        {"modifier", "smNone"},
                                        {"newvalue", value},
                                        {"variablename", name}});
}

// The same, storing the value as written.
std::string SetVerbatim(const std::string& name, const std::string& value) {
  return Action("action.variable.set", {{"applytoexisting", "false"},
                                        {"doexpandexpression", "false"},
                                        {"forcetype", "ftDefault"},
                                        {"modifier", "smNone"},
                                        {"newvalue", value},
                                        {"variablename", name}});
}

std::string RunProgram(const std::string& program, const std::string& params) {
  return Action("trunprogramaction", {{"params", params}, {"programname", program}, {"timeoutlength", "0"}});
}

// Calls the list Callee with Arg set to value and Arg's last value copied back to Back.
std::string CallCallee(const std::string& value) {
  return Action("action.target.execute", {{"actionlistid", "{4E5F6A7B-8C9D-4E0F-9A1B-3C4D5E6F7A8B}"}},
                "          target.argvalues\n          begin\n            target.argvalue\n            begin\n"
                "              outvariablename = Back\n              value = " +
                    EscapeString(value) +
                    "\n              variablename = Arg\n            end\n          end\n");
}

class SecretCanaryTest : public RunnerTest {
 protected:
  // The canary project with the actions inside its Try, beside the test.
  std::string WriteProject(const std::string& actions) {
    std::string text = ReadFile(FixturesDir() + "/quillon/secrets/canary.tqp5.in");
    text = FastReplace(text, "@CASE@\n", FastReplace(actions, "@DIR@", Path("files"), true), true);
    text = FastReplace(text, "@PASSWORD@",
                       "\"" + EscapeString(TCryptoUtils::EncryptString(TCryptoAlgorithm::Blowfish, kCanary)) + "\"",
                       true);
    // A folder and a file named after the password, and an INI value that refers to it, for
    // the actions that read or name files.
    std::filesystem::create_directories(Path("files/src-") + kCanary);
    std::ofstream(Path("files/src-") + kCanary + "/a.txt", std::ios::binary) << "text\n";
    std::filesystem::create_directories(Path("files/src-") + kCanary + "/sub");
    std::ofstream(Path("files/canary.ini"), std::ios::binary) << "[S]\nK=k%Pw%\n";
    std::ofstream(Path("files/plain.txt"), std::ios::binary) << "text\n";
    std::ofstream(Path("files/AssemblyInfo.cs"), std::ios::binary) << "[assembly: AssemblyTitle(\"old\")]\n";
    const std::string project = Path("canary.tqp5");
    std::ofstream(project, std::ios::binary) << text;
    return project;
  }

  // Runs the project with the program's own packages and the canary package, whose actions of
  // each kind store values made from the password.
  TRun RunCanary(const std::string& project) {
    const std::string programs = std::filesystem::path(RunnerProgram()).parent_path().string();
    std::ofstream(Path("run.args"), std::ios::binary)
        << "-packages:" << programs << "/libKWFile.so;" << programs << "/libKWDotNetFrameWork.so;" << programs
        << "/libKWCDburner.so;" << FixturesDir() << "/quillon/secrets/canary.pkg\n"
        << project << "\n";
    return Run("@" + Path("run.args"));
  }

  // Every text the run leaves for users: output, the log and its write-ahead file, the three
  // exports and the history rows.
  std::vector<std::pair<std::string, std::string>> WrittenTexts(const TRun& run, const std::string& project) {
    std::vector<std::pair<std::string, std::string>> texts = {{"stdout", run.Out}, {"stderr", run.Err}};
    for (const char* side : {"", "-wal"}) texts.emplace_back(std::string("log5") + side, ReadFile(Path("canary.log5") + side));
    // Read before the archive below opens the log, which it keeps locked.
    const auto history = QueryRows(Path("canary.log5"), "SELECT * FROM \"canary:KWBuildHistory\"");
    EXPECT_FALSE(history.empty());
    std::string rows;
    for (const auto& row : history) rows += row + "\n";
    texts.emplace_back("history", rows);
    TKWLogArchive archive;
    EXPECT_TRUE(archive.Open(Path("canary.log5"), true, {}));
    // A run that never logged (a project that did not load) has no exports to search.
    const auto latest = archive.GetLatestBuildHistoryItem();
    if (latest == nullptr) {
      ADD_FAILURE() << "no run in " << Path("canary.log5");
      return texts;
    }
    const std::string buildID = latest->GetBuildID();
    const TKWLogExportOptions all{eoIncludeXMLRoot, eoIncludeActionOutput, eoIncludeHiddedActions,
                                  eoIncludeActionType};
    std::string text = Path("run.txt"), xml = Path("run.xml");
    EXPECT_TRUE(archive.ExportBuildLog(efText, buildID, "", project, text, all));
    EXPECT_TRUE(archive.ExportBuildLog(efXML, buildID, "", project, xml, all));
    TKWLogTransformer transformer(nullptr);
    EXPECT_TRUE(transformer.Transform(nullptr, Path("run.html"),
                                      FixturesDir() + "/../../apps/quillon/Stylesheets/ConvertLogToHTML.xsl", {}, all,
                                      TLogExportHtmlTheme::Light, TLogExportHTMLStyle::Flat, efHTML, xml));
    texts.emplace_back("text export", ReadFile(text));
    texts.emplace_back("XML export", ReadFile(xml));
    texts.emplace_back("HTML export", ReadFile(Path("run.html")));
    return texts;
  }
};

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
    {"PackageDerived", kPackageDerived.c_str(), "", false},
    {"PackageExpanded", kPackageExpanded.c_str(), "", false},
    {"PackageIteratorItems", kPackageItems.c_str(), "", false},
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
