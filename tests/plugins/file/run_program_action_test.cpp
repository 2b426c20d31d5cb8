// Execute Program and Run DOS Command over short programs: the exit-code verdict, the log
// lines around it, the command line each builds, and their stored properties.
#include "plugins/file/run_program_action.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/fake_action_context.h"
#include "core/base/reflection/property_info.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/ioc/core_ioc.h"
#include "core/process/process.h"
#include "core/scripting/core_scripting_service.h"
#include "core/utils/temp_folder.h"
#include "core/variables/variable_fixture.h"

namespace quillon {
namespace {

// The action type with its run reachable and its variables given by the test.
template <class A>
class TTestable : public A {
 public:
  // Left null, the action looks its names up through the namespace its own class supplies; Start
  // sets this on each action it is given.
  std::shared_ptr<IVariableNameSpace> Variables;
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() override {
    return Variables ? Variables : A::GetVariableNameSpace();
  }
  // The base class depends on the template parameter, so Execute has to be named through this-> to
  // be looked up at all.
  bool Run() { return this->Execute(); }
};

using TTestRunProgram = TTestable<TRunProgramAction>;
using TTestRunDosCmd = TTestable<TRunDosCMDAction>;

// Every test works the same way: write a small shell script, hand it to an action through Start,
// set the properties, run it, and read the verdict from the result and from the messages the fake
// context collected. SetUp and TearDown reset the process-wide container, so tests must not keep
// services from one to the next.
class RunProgramActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the container before registering, so the registrations below do not meet ones left by
    // an earlier suite in this process.
    TCoreIoC::ReleaseSingletons();
    process_impl::RegisterTypes();
    RegisterCoreScriptingService();
    variables_ = testing_support::MakeNamespace("Project", TVariableScope::vtProject);
    // Run DOS Command takes its shell from this variable. With /bin/sh here, the commands in the
    // tests below are written in sh syntax and arrive behind -c.
    testing_support::AddVar(*variables_, "DOSCMD", TVariant("/bin/sh"));
    // The password type is what makes the log mask the value; a plain variable with the same text
    // would not test that.
    testing_support::AddVar(*variables_, "Pw", TVariant("s3cret"), TVariableType::btPassword);
  }
  void TearDown() override {
    // Each started action is ended before the container is emptied, while the services it may use
    // are still registered.
    for (auto& action : started_) action->EndAction(true);
    TCoreIoC::ReleaseSingletons();
  }

  // Hands the action its variables before StartAction and gives it a new context. The log helpers
  // read context_, so they see only the messages of the action started last; a test that loops
  // over cases therefore judges each case by its own log. Properties may still be set afterwards,
  // as long as that is before Run.
  template <class A>
  std::shared_ptr<A> Start(std::shared_ptr<A> action) {
    action->Variables = variables_;
    context_ = std::make_shared<TFakeActionContext>();
    action->StartAction(context_);
    started_.push_back(action);
    return action;
  }
  // The script is always prog.sh in the test's folder, so a second call in one test replaces the
  // first program.
  std::shared_ptr<TTestRunProgram> Program(const std::string& body) {
    auto action = std::make_shared<TTestRunProgram>();
    action->SetProgramName(Script("prog.sh", body));
    return action;
  }
  // Adds the interpreter line and the final newline, then sets the execute bits, without which the
  // file could not be started as a program. Returns the full path.
  std::string Script(const std::string& name, const std::string& body) {
    const std::string file = folder_.Write(name, "#!/bin/sh\n" + body + "\n");
    ::chmod(file.c_str(), 0755);
    return file;
  }
  // Every logged line, for failure output.
  std::string Log() const {
    std::string text;
    for (const std::string& line : context_->Messages()) text += line + "\n";
    return text;
  }
  // The Information lines, split where one message holds several.
  std::vector<std::string> InformationLines() const {
    // Program output reaches the log as Information messages, and one message may carry several
    // lines. The 13 below is the length of the prefix "Information: ", so only the text after it
    // is split.
    std::vector<std::string> lines;
    for (const std::string& message : context_->Messages()) {
      if (message.rfind("Information: ", 0) != 0) continue;
      std::string text = message.substr(13);
      std::size_t start = 0;
      // For "a\nb" the loop stores "a" and moves start to 2; no further newline is found, and the
      // push after the loop stores "b". A text ending in a newline thus yields an empty last line.
      for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
      }
      lines.push_back(text.substr(start));
    }
    for (std::string& line : lines) {
      // Takes off the carriage return of a CR LF ending, so that expected lines can be written
      // without it.
      if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    return lines;
  }
  // Compares whole lines of output without their status prefix, whereas Logged compares a whole
  // message including the prefix.
  bool Printed(const std::string& line) const {
    const auto lines = InformationLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool Logged(const std::string& line) const {
    const auto messages = context_->Messages();
    return std::find(messages.begin(), messages.end(), line) != messages.end();
  }
  bool LoggedStartingWith(const std::string& prefix) const {
    for (const std::string& line : context_->Messages()) {
      if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }

  testing::TempFolder folder_;
  std::shared_ptr<TVariableNamespace> variables_;
  std::shared_ptr<TFakeActionContext> context_;
  // Keeps the actions alive past the end of the test body, so that TearDown can end them.
  std::vector<std::shared_ptr<TKWAction>> started_;
};

// ---- The verdict on the exit code.

struct VerdictCase {
  const char* name;
  int exitCode;
  // Applied after Start and before Run; it takes the action's base type, so plain functions can
  // serve as table entries.
  void (*configure)(TRunProgramAction&);
  bool result;
  const char* returnedLine;  // the "Program returned code" line, or nullptr for none
};

// Leaves the defaults: output captured, the check switched on, and a code equal to 0 required.
void NewAction(TRunProgramAction&) {}
// Means "up to 3", not "exactly 3": the check becomes less than or equal to 3, which is why 0 and
// 3 pass in the table and 4 fails.
void SuccessRC3(TRunProgramAction& a) { a.SetSuccessRC(3); }
void NoCapture(TRunProgramAction& a) { a.SetCaptureOutput(false); }
void NoCheck(TRunProgramAction& a) { a.SetEnableReturnCodeCheck(false); }

class RunProgramVerdictTest : public RunProgramActionTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(RunProgramVerdictTest, JudgesTheExitCodeAndLogsIt) {
  const VerdictCase& c = GetParam();
  // The script does nothing but exit with the wanted code, so the only thing left to judge is that
  // code.
  auto action = Start(Program("exit " + std::to_string(c.exitCode)));
  c.configure(*action);
  EXPECT_EQ(action->Run(), c.result);
  EXPECT_EQ(action->GetReturnCode(), static_cast<uint32_t>(c.exitCode));
  // The line may come with any of three status words. Checking that one appears exactly when the
  // case names one also catches a line logged where none is expected.
  EXPECT_EQ(LoggedStartingWith("Error: Program returned code") || LoggedStartingWith("Success: Program returned") ||
                LoggedStartingWith("Information: Program returned"),
            c.returnedLine != nullptr);
  if (c.returnedLine) {
    EXPECT_TRUE(Logged(c.returnedLine)) << c.returnedLine;
  }
  // The base's own failure line would say the same again.
  EXPECT_FALSE(LoggedStartingWith("Error: Action Failed"));
}

// A passing code is not mentioned when output is captured. Without capture it is logged as
// Success, a failing code is an Error, and with the check off the code is mere Information and the
// run passes whatever it is, as 5 does here.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunProgramVerdictTest,
    ::testing::Values(
        VerdictCase{"NewActionPassesZero", 0, NewAction, true, nullptr},
        VerdictCase{"NewActionFailsOne", 1, NewAction, false, "Error: Program returned code  : 1"},
        VerdictCase{"SuccessRCPassesZero", 0, SuccessRC3, true, nullptr},
        VerdictCase{"SuccessRCPassesThree", 3, SuccessRC3, true, nullptr},
        VerdictCase{"SuccessRCFailsFour", 4, SuccessRC3, false, "Error: Program returned code  : 4"},
        VerdictCase{"UncapturedSuccessIsLogged", 0, NoCapture, true, "Success: Program returned code  : 0"},
        VerdictCase{"UncheckedCodeIsInformation", 5, NoCheck, true, "Information: Program returned code  : 5"}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

struct ComparatorCase {
  TKWRunReturnCodeComparator comparator;
  uint32_t value;
  uint32_t code;
  bool passes;
};

// 4294967295 has to count as greater than 0; read as a signed number it would be -1 and fail. The
// last row uses a value outside the named comparators with 0 against 0, which equality would
// accept, and expects it to be refused.
TEST(RunProgramComparatorTest, ComparesUnsigned) {
  const ComparatorCase cases[] = {
      {rcLessThan, 3, 2, true},           {rcLessThan, 3, 3, false},
      {rcLessThanEqualTo, 3, 3, true},    {rcLessThanEqualTo, 3, 4, false},
      {rcEqualTo, 0, 0, true},            {rcEqualTo, 0, 1, false},
      {rcNotEqual, 0, 1, true},           {rcNotEqual, 0, 0, false},
      {rcGreaterThanEqualTo, 2, 2, true}, {rcGreaterThanEqualTo, 2, 1, false},
      {rcGreaterThan, 0, 4294967295u, true}, {rcGreaterThan, 0, 0, false},
      {static_cast<TKWRunReturnCodeComparator>(6), 0, 0, false},
  };
  for (const ComparatorCase& c : cases) {
    TRunProgramAction action;
    action.SetReturnCodeComparator(c.comparator);
    action.SetReturnCodeToCheck(c.value);
    EXPECT_EQ(action.ReturnCodePasses(c.code), c.passes) << c.comparator << " " << c.value << " " << c.code;
  }
}

// The run passes as soon as the program has started. The code read back is 259, neither the 7 the
// script exits with nor the 42 the check asks for, so the check has no part in the result.
TEST_F(RunProgramActionTest, AProgramNotWaitedForIsStartedWhateverTheCheckSays) {
  auto action = Start(Program("exit 7"));
  action->SetWaitForCompletion(false);
  // Capture is on by default and would log the warning that the next test expects and this one
  // rules out.
  action->SetCaptureOutput(false);
  action->SetReturnCodeToCheck(42);
  EXPECT_TRUE(action->Run());
  EXPECT_TRUE(Logged("Information: Program started."));
  EXPECT_EQ(action->GetReturnCode(), 259u);
  EXPECT_FALSE(LoggedStartingWith("Warning:"));
}

// Only waiting is switched off, since a new action already captures. The conflict is reported but
// does not fail the run.
TEST_F(RunProgramActionTest, CapturingWithoutWaitingWarns) {
  auto action = Start(Program("exit 0"));
  action->SetWaitForCompletion(false);
  EXPECT_TRUE(action->Run());
  EXPECT_TRUE(Logged("Warning: WARNING: To Capture Output you must enable Wait For Completion. No output will be "
                     "captured."));
}

// ---- The program and its parameters.

TEST_F(RunProgramActionTest, ParametersAreSplitWithoutAShell) {
  // Prints each argument in brackets on its own line, so the log shows exactly where the parameter
  // text was cut.
  auto action = Start(Program("for a in \"$@\"; do echo \"[$a]\"; done"));
  // Quotes group "a b" into one argument and the outer blanks are dropped. The semicolon,
  // backticks and > arrive as plain characters; had a shell read the line, it would have run id
  // and written to a file named out.
  action->SetParams(R"(  "a b" c;d `id` >out  )");
  EXPECT_TRUE(action->Run()) << Log();
  for (const char* argument : {"[a b]", "[c;d]", "[`id`]", "[>out]"}) EXPECT_TRUE(Printed(argument)) << Log();
}

TEST_F(RunProgramActionTest, AQuotedProgramNameRunsThePathBetweenTheQuotes) {
  auto action = Start(std::make_shared<TTestRunProgram>());
  // The file name contains a space, and the surrounding quotes are not part of the path that is
  // started.
  action->SetProgramName("\"" + Script("my prog.sh", "echo ran") + "\"");
  EXPECT_TRUE(action->Run());
  EXPECT_TRUE(Printed("ran"));
}

TEST_F(RunProgramActionTest, AQuoteAtOneEndOnlyIsPartOfTheName) {
  auto action = Start(std::make_shared<TTestRunProgram>());
  // With no closing quote the leading one stays in the name, so the path names no existing file
  // even though the script is there.
  const std::string name = "\"" + Script("prog.sh", "echo ran");
  action->SetProgramName(name);
  EXPECT_FALSE(action->Run());
  EXPECT_FALSE(Printed("ran"));
}

TEST_F(RunProgramActionTest, AMissingProgramFailsWithTheBaseLine) {
  auto action = Start(std::make_shared<TTestRunProgram>());
  action->SetProgramName(folder_.Path() + "/missing");
  EXPECT_FALSE(action->Run());
  EXPECT_TRUE(Logged("Error: Exe : " + folder_.Path() + "/missing - does not exist!"));
}

// Two errors are expected: one naming the property by its caption, one saying that there is no
// target to run.
TEST_F(RunProgramActionTest, AnEmptyProgramNameIsReportedByItsCaption) {
  auto action = Start(std::make_shared<TTestRunProgram>());
  EXPECT_FALSE(action->Run());
  EXPECT_TRUE(Logged("Error: Program Name is empty"));
  EXPECT_TRUE(Logged("Error: Target executable not specified."));
}

TEST_F(RunProgramActionTest, ParametersThatDoNotExpandStartNothing) {
  // The script would create this file, so its absence proves that the program was never started,
  // which a false result alone would not.
  const std::string marker = folder_.Path() + "/ran";
  auto action = Start(Program("touch " + marker));
  action->SetParams("%NoSuchVariable%");
  EXPECT_FALSE(action->Run());
  EXPECT_TRUE(LoggedStartingWith("Error: Unable to Execute Program  : "));
  EXPECT_TRUE(LoggedStartingWith("Error: --> "));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(RunProgramActionTest, PasswordsReachTheProgramButNotTheLog) {
  // The script exits with 0 only if its first argument is the clear password, so a passing run
  // proves that the real value was handed over.
  auto action = Start(Program("test \"$1\" = s3cret"));
  action->SetParams("%Pw%");
  EXPECT_TRUE(action->Run());
  EXPECT_TRUE(Logged("Information: Parameters: *****"));
  for (const std::string& line : context_->Messages()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_F(RunProgramActionTest, OutputIsDecodedInTheChosenCodePage) {
  // The same word as bytes in three encodings, written as octal escapes for the shell's printf to
  // expand: é is 351 (hex E9) for page 0, 202 (hex 82) in page 850, and the pair 303 251 in UTF-8,
  // page 65001. Each must be logged as the same text.
  const std::pair<int32_t, const char*> pages[] = {{0, "caf\\351"}, {850, "caf\\202"}, {65001, "caf\\303\\251"}};
  for (const auto& [page, bytes] : pages) {
    SCOPED_TRACE(page);
    auto action = Start(Program(std::string("printf '") + bytes + "\\n'"));
    action->SetOutputCodePage(page);
    EXPECT_TRUE(action->Run());
    EXPECT_TRUE(Printed("café")) << Log();
  }
}

// The code page is rejected before anything is launched, which the marker file shows.
TEST_F(RunProgramActionTest, AnUnknownCodePageFailsTheStart) {
  const std::string marker = folder_.Path() + "/ran";
  auto action = Start(Program("touch " + marker));
  action->SetOutputCodePage(4711);
  EXPECT_FALSE(action->Run());
  EXPECT_TRUE(LoggedStartingWith("Error: ")) << context_->Messages().size();
  EXPECT_FALSE(std::filesystem::exists(marker));
}

// ---- Run DOS Command.

TEST_F(RunProgramActionTest, ADosCommandIsOneArgumentOfTheShell) {
  auto action = Start(std::make_shared<TTestRunDosCmd>());
  action->SetCommand("echo a; echo b");
  EXPECT_TRUE(action->Run());
  EXPECT_TRUE(Printed("a")) << Log();
  EXPECT_TRUE(Printed("b")) << Log();
  // The whole command is quoted as the single argument after -c. Unquoted, sh would take only echo
  // as its command and print neither letter.
  EXPECT_EQ(action->LastCommandLine(), "-c \"echo a; echo b\"");
}

TEST_F(RunProgramActionTest, ADosCommandKeepsItsQuotes) {
  auto action = Start(std::make_shared<TTestRunDosCmd>());
  // The two blanks survive only if the inner double quotes reach the shell. The command ends with
  // exit 3, so SuccessRC has to allow 3 for the run to pass.
  action->SetCommand(R"(echo "x  y" 'z'; exit 3)");
  action->SetSuccessRC(3);
  EXPECT_TRUE(action->Run()) << Log();
  EXPECT_TRUE(Printed("x  y z"));
}

struct BatchCase {
  const char* command;
  const char* argument;  // what follows "-c " on the command line
};

// Extra inner quotes are added only when the whole command names an existing file in the start
// folder. Another letter case, a trailing parameter or a missing file each leave the command as
// typed.
TEST_F(RunProgramActionTest, AnExistingBatchFileAloneIsQuoted) {
  folder_.Write("build.bat", "exit 0\n");
  const BatchCase cases[] = {
      {"build.bat", R"("\"build.bat\"")"},
      {"BUILD.BAT", R"("BUILD.BAT")"},
      {"build.bat x", R"("build.bat x")"},
      {"other.bat", R"("other.bat")"},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.command);
    auto action = Start(std::make_shared<TTestRunDosCmd>());
    action->SetCommand(c.command);
    action->SetStartInDir(folder_.Path());
    // The result is ignored on purpose: whether the shell can run the command does not matter,
    // only the command line that was built.
    action->Run();
    EXPECT_EQ(action->LastCommandLine(), std::string("-c ") + c.argument);
  }
}

// ---- Properties.

TEST(RunProgramPropertiesTest, ANewActionHasTheDocumentedValues) {
  TRunProgramAction action;
  EXPECT_TRUE(action.GetEnableReturnCodeCheck());
  EXPECT_EQ(action.GetReturnCodeComparator(), rcEqualTo);
  EXPECT_EQ(action.GetReturnCodeToCheck(), 0u);
  EXPECT_TRUE(action.GetRedirectStdErr());
  EXPECT_TRUE(action.GetEnableLiveCapture());
  EXPECT_TRUE(action.GetCaptureOutput());
  EXPECT_TRUE(action.GetWaitForCompletion());
  EXPECT_EQ(action.GetOutputCodePage(), 1);
  EXPECT_FALSE(action.GetEnableTimeout());
  EXPECT_EQ(action.GetTimeoutLength(), 0u);
  // With program name and parameters both empty, the brackets still hold two blanks.
  EXPECT_EQ(action.GetFormattedDescription(), "Execute Program [  ]");
}

// Leaves out every property whose name the base class also knows, and keeps the order in which
// Properties lists the rest.
std::vector<std::string> OwnPublished(const TClassInfo& info, const TClassInfo& base) {
  std::vector<std::string> names;
  for (const TPropertyInfo* property : info.Properties()) {
    if (!property->IsPublished() || base.FindProperty(property->Name())) continue;
    names.push_back(property->Name());
  }
  return names;
}

// Whole vectors are compared, so moving a property fails the test as much as adding or removing
// one. The two types differ in order as well as content: the DOS command has Command in place of
// ProgramName and lists ProcessID earlier.
TEST(RunProgramPropertiesTest, EachTypePublishesItsPropertiesInItsOrder) {
  EXPECT_EQ(OwnPublished(TRunProgramAction::StaticClass(), TKWExecuteAbstractAction::StaticClass()),
            (std::vector<std::string>{"ProgramName", "Params", "StartInDir", "LogOutput", "WaitForCompletion",
                                      "HideWindow", "SuccessRC", "ReturnCode", "RedirectStdErr", "EnableLiveCapture",
                                      "CaptureOutput", "InputFile", "OutputCodePage", "EnableReturnCodeCheck",
                                      "ReturnCodeToCheck", "ReturnCodeComparator", "ProcessID"}));
  EXPECT_EQ(OwnPublished(TRunDosCMDAction::StaticClass(), TKWExecuteAbstractAction::StaticClass()),
            (std::vector<std::string>{"Params", "StartInDir", "LogOutput", "WaitForCompletion", "HideWindow",
                                      "SuccessRC", "ReturnCode", "RedirectStdErr", "EnableLiveCapture",
                                      "CaptureOutput", "InputFile", "ProcessID", "EnableReturnCodeCheck",
                                      "ReturnCodeToCheck", "ReturnCodeComparator", "OutputCodePage", "Command"}));
}

// Starts from the opposite settings, greater than and check off, so that all three changes must
// come from the one write. The property is set through its reflection entry, and it reports itself
// as not stored.
TEST(RunProgramPropertiesTest, WritingSuccessRCTurnsOnTheCheckUpToTheValue) {
  TRunProgramAction action;
  action.SetReturnCodeComparator(rcGreaterThan);
  action.SetEnableReturnCodeCheck(false);
  const TPropertyInfo* property = TRunProgramAction::StaticClass().FindProperty("SuccessRC");
  ASSERT_NE(property, nullptr);
  property->SetOrd(action, 3);
  EXPECT_EQ(action.GetReturnCodeToCheck(), 3u);
  EXPECT_EQ(action.GetReturnCodeComparator(), rcLessThanEqualTo);
  EXPECT_TRUE(action.GetEnableReturnCodeCheck());
  EXPECT_FALSE(property->IsStored(action));
}

// Command and Params are two names for one text: setting the first is read back through the
// second.
TEST(RunProgramPropertiesTest, TheDosCommandIsItsParameterText) {
  TRunDosCMDAction action;
  action.SetCommand("dir");
  EXPECT_EQ(action.GetParams(), "dir");
  EXPECT_EQ(action.GetCommand(), "dir");
  EXPECT_EQ(action.GetFormattedDescription(), "Run DOS Command / Batch File [ dir ]");
}

}  // namespace
}  // namespace quillon
