// ASP.Net IIS Registration: the user's option text reaches the tool as the process layer
// splits it, line breaks kept, in the working folder; usage text or an error line fails the run
// whatever the exit code.
#include "plugins/dotnet/aspnet_regiis_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actions/recording_validation_errors.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

// Runs the registration action against a fake tool in the v4.0 framework folder, which SetUp
// installs after the standard machine. The tests set the option text and the working folder, run
// the action and then look at the recorded arguments, the log and the result. For the verdict
// cases the tool's output and exit code are scripted before the run, so each case isolates one
// reason to fail.
class AspNetRegIisTest : public DotNetActionTest {
 protected:
  void SetUp() override {
    DotNetActionTest::SetUp();
    StandardMachine();
    tool_ = TFakeDotNetMachine::AddTool(machine_.FrameworkFolder("v4.0"), "Aspnet_regiis.exe");
  }
  std::string tool_;
};

TEST_F(AspNetRegIisTest, TheOptionsReachTheToolInTheWorkingFolder) {
  auto action = Start<TASPIISRegGeneric>();
  // Blanks separate arguments but the line break does not, so the text gives two arguments and not
  // three. %Pw% is replaced by its value before the split.
  action->SetOptions("-s W3SVC/1/ROOT/%Pw%\r\n-enable");
  action->SetStartDir("%Dir%");
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  // A memo's second line stays inside the argument it ends.
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool_),
            (std::vector<std::string>{"-s", "W3SVC/1/ROOT/s3cret\r\n-enable"}));
  EXPECT_EQ(TFakeDotNetMachine::RecordedFolder(tool_), folder_.Path());
  // The tool needs the real password, as the arguments above show, but the log must not repeat it.
  EXPECT_FALSE(LogHolds("s3cret")) << Log();
}

// What the fake tool writes to each stream, the code it returns, and whether the action should
// then succeed.
struct VerdictCase {
  const char* name;
  const char* out;
  const char* err;
  int code;
  bool result;
};

class AspNetRegIisVerdictTest : public AspNetRegIisTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(AspNetRegIisVerdictTest, JudgesTheExitCodeAndTheOutput) {
  const VerdictCase& c = GetParam();
  TFakeDotNetMachine::Script(tool_, c.out, c.err, c.code);
  auto action = Start<TASPIISRegGeneric>();
  action->SetOptions("-i");
  action->SetStartDir("%Dir%");
  EXPECT_EQ(Hooks(*action).Run(), c.result) << Log();
}

// Four of the failing cases set only one signal each: with exit code 0, a usage heading, an
// invalid-arguments line or a single line on the error stream is enough. The lower-case heading
// passes, so the match depends on case.
INSTANTIATE_TEST_SUITE_P(
    Cases, AspNetRegIisVerdictTest,
    ::testing::Values(VerdictCase{"Clean", "Finished installing ASP.NET.\n", "", 0, true},
                      VerdictCase{"UsageText", "ASP.NET REGISTRATION OPTIONS\n-i Install\n", "", 0, false},
                      VerdictCase{"InvalidArguments", "Invalid arguments.\n", "", 0, false},
                      VerdictCase{"UsageInOtherCase", "asp.net registration options\n", "", 0, true},
                      VerdictCase{"OneErrorLine", "done\n", "could not open the metabase\n", 0, false},
                      VerdictCase{"ExitCode", "done\n", "", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AspNetRegIisTest, ABlankWorkingFolderWarnsAndRunsInTheCurrentOne) {
  auto action = Start<TASPIISRegGeneric>();
  action->SetOptions("-lv");
  EXPECT_TRUE(Hooks(*action).Run()) << Log();
  // The first "Warning: " is the log's level and the second belongs to the message, so both are
  // expected.
  EXPECT_TRUE(Logged("Warning: Warning: working directory is blank")) << Log();
  EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool_), (std::vector<std::string>{"-lv"}));
}

TEST_F(AspNetRegIisTest, ValidationAsksForTheWorkingFolder) {
  auto action = Start<TASPIISRegGeneric>();
  auto errors = std::make_shared<TRecordingValidationError>();
  // The options are unset as well, yet only the folder is reported. Validation is stricter than a
  // run here: the run above accepts a blank folder with a warning.
  EXPECT_FALSE(action->Validate(errors));
  EXPECT_EQ(errors->Lines, (std::vector<std::string>{"Working folder=Working folder has not been set"}));
  EXPECT_EQ(action->GetFormattedDescription(), "ASP.Net IIS Registration");
}

}  // namespace
}  // namespace quillon::testing
