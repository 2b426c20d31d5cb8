// The .NET tool action base over a fake machine: which version a new action starts on, the
// defaults it follows, the checks before a tool starts, where the tool is found, and how a
// stored version survives reading.
#include "plugins/dotnet/dotnet_action.h"

#include <gtest/gtest.h>

#include <string>

#include "core/actions/fake_action_context.h"
#include "core/actions/recording_validation_errors.h"
#include "core/base/string_list.h"
#include "core/serialization/serializable.h"
#include "plugins/dotnet/dotnet_versions.h"
#include "plugins/dotnet/support/dotnet_action_fixture.h"

namespace quillon::testing {
namespace {

// A tool action of any kind, as later action types declare theirs.
class TTestTool : public TKWDotNetAction {
 public:
  TTestTool() { ChooseInitialVersion(); }
  // Takes another kind and lowest version, and starts again as a new action of that kind.
  void Become(TKWDotNetToolType type, const char* minimum) {
    type_ = type;
    minimum_ = minimum;
    ChooseInitialVersion();
  }
  std::string GetMinimumSDKVersion() const override { return minimum_; }
  TKWDotNetToolType GetDotNetToolType() const override { return type_; }
  std::string GetDotNetTool() const override { return "tool.exe"; }

 private:
  TKWDotNetToolType type_ = ttSDK;
  std::string minimum_ = "v1.0";
};

class DotNetVersionTest : public DotNetActionTest {};

TEST_F(DotNetVersionTest, DefaultsFollowTheHostedFrameworkAndTheLastSdk) {
  StandardMachine();
  EXPECT_EQ(GetDefaultFrameworkVersion(), "v4.0");
  EXPECT_EQ(GetDefaultSDKVersion(), "v3.5");
  EXPECT_EQ(FindLastSDKVersion(), "v3.5");

  auto sdk = Start<TTestTool>();
  EXPECT_FALSE(sdk->GetOverrideSDKDefault());
  EXPECT_EQ(sdk->GetSDKVersion(), "v3.5");
  auto framework = Start<TTestTool>();
  framework->Become(ttFramework, "v1.0");
  EXPECT_EQ(framework->GetSDKVersion(), "v4.0");
  EXPECT_EQ(framework->GetFrameWorkPath(), machine_.FrameworkFolder("v4.0"));
  EXPECT_EQ(sdk->GetSDKPath(), machine_.SdkFolder("v3.5"));
}

TEST_F(DotNetVersionTest, WithoutFrameworksAnSdkToolStartsOnItsMinimumAndStopsBeforeTheTool) {
  machine_.Install();
  EXPECT_EQ(GetDefaultFrameworkVersion(), "None");
  EXPECT_EQ(GetDefaultSDKVersion(), "None");
  auto action = Start<TTestTool>();
  EXPECT_TRUE(action->GetOverrideSDKDefault());
  EXPECT_EQ(action->GetSDKVersion(), "v1.0");

  auto errors = std::make_shared<TRecordingValidationError>();
  EXPECT_FALSE(action->Validate(errors));
  ASSERT_EQ(errors->Lines.size(), 1u);
  EXPECT_EQ(errors->Lines[0],
            ".NET SDK=No .NET SDKs are currently installed. You will need to install at least one .NET Framework "
            "SDK in order to use this action.");

  EXPECT_FALSE(action->Run());
  EXPECT_TRUE(Logged("Error: The .NET SDK version you are trying to use (v1.0) is not installed. Change the version "
                     "in the action properties or the default in the Kilnworks Options."))
      << Log();
  EXPECT_FALSE(LogHolds("Executing external process"));
}

struct NotInstalledCase {
  const char* name;
  TKWDotNetToolType type;
  TKWDotNetArchitectureVer architecture;
  const char* message;
};

class DotNetNotInstalledTest : public DotNetActionTest, public ::testing::WithParamInterface<NotInstalledCase> {};

TEST_P(DotNetNotInstalledTest, NamesTheVersionAndArchitectureItLacks) {
  StandardMachine();
  const NotInstalledCase& c = GetParam();
  auto action = Start<TTestTool>();
  action->Become(c.type, "v1.0");
  action->SetArchitecture(c.architecture);
  EXPECT_FALSE(action->Run());
  EXPECT_TRUE(Logged(std::string("Error: ") + c.message +
                     " is not installed. Change the version in the action properties or the default in the Kilnworks "
                     "Options."))
      << Log();
  EXPECT_FALSE(LogHolds("Executing external process"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DotNetNotInstalledTest,
    ::testing::Values(
        NotInstalledCase{"Framework64", ttFramework, ta64,
                         "The .NET Framework version you are trying to use (v4.0 64-bit)"},
        NotInstalledCase{"FrameworkWithoutSdk", ttSDK, ta64, "The .NET SDK version you are trying to use (v3.5 64-bit)"},
        NotInstalledCase{"Both64", ttBoth, ta64,
                         "The .NET Framework or SDK version you are trying to use (v4.0 64-bit)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DotNetVersionTest, AVersionBelowTheMinimumStopsBeforeTheTool) {
  StandardMachine();
  auto action = Start<TTestTool>();
  action->Become(ttFramework, "v2.0");
  action->SetOverrideSDKDefault(true);
  action->SetSDKVersion("v1.1");
  EXPECT_FALSE(action->Run());
  EXPECT_TRUE(Logged("Error: The current SDK version (v1.1) is less than the minimum version required (v2.0)"))
      << Log();
}

TEST_F(DotNetVersionTest, ADefaultBelowTheMinimumStartsOnAnExplicitMinimum) {
  machine_.AddFramework("v1.1", true);
  machine_.AddFramework("v2.0", true);
  machine_.Install();
  TScopedHostedVersion hosted("v1.1");
  auto action = Start<TTestTool>();
  action->Become(ttFramework, "v2.0");
  EXPECT_TRUE(action->GetOverrideSDKDefault());
  EXPECT_EQ(action->GetSDKVersion(), "v2.0");
  action->Become(ttFramework, "v1.0");
  EXPECT_FALSE(action->GetOverrideSDKDefault());
  EXPECT_EQ(action->GetSDKVersion(), "v1.1");
}

TEST_F(DotNetVersionTest, WritesAreIgnoredWhileTheDefaultIsFollowed) {
  StandardMachine();
  auto action = Start<TTestTool>();
  action->SetSDKVersion("v2.0");
  EXPECT_EQ(action->GetSDKVersion(), "v3.5");
  action->SetOverrideSDKDefault(true);
  action->SetSDKVersion("v2.0");
  EXPECT_EQ(action->GetSDKVersion(), "v2.0");
  action->SetOverrideSDKDefault(false);
  EXPECT_EQ(action->GetSDKVersion(), "v3.5");
}

TEST_F(DotNetVersionTest, AProjectNamingTheVersionBeforeItsFlagKeepsIt) {
  StandardMachine();
  auto action = Start<TTestTool>();
  action->SetObjectStates({osReading});
  action->SetSDKVersion("v2.0");
  action->SetOverrideSDKDefault(true);
  action->SetObjectStates({});
  EXPECT_EQ(action->GetSDKVersion(), "v2.0");

  // A stored version whose flag is off is not used.
  auto other = Start<TTestTool>();
  other->SetObjectStates({osReading});
  other->SetSDKVersion("v2.0");
  other->SetOverrideSDKDefault(false);
  other->SetObjectStates({});
  EXPECT_EQ(other->GetSDKVersion(), "v3.5");
}

TEST_F(DotNetVersionTest, FindsTheToolInTheFolderOfItsKind) {
  StandardMachine();
  auto action = Start<TTestTool>();
  EXPECT_EQ(action->Executable(), machine_.SdkFolder("v3.5") + "/tool.exe");
  action->Become(ttFramework, "v1.0");
  EXPECT_EQ(action->Executable(), machine_.FrameworkFolder("v4.0") + "/tool.exe");
  action->Become(ttNone, "v1.0");
  EXPECT_EQ(action->Executable(), "tool.exe");
  // Both: the framework's file when it has one, else the SDK's.
  action->Become(ttBoth, "v1.0");
  action->SetOverrideSDKDefault(true);
  action->SetSDKVersion("v2.0");
  EXPECT_EQ(action->Executable(), machine_.SdkFolder("v2.0") + "/tool.exe");
  TFakeDotNetMachine::AddTool(machine_.FrameworkFolder("v2.0"), "tool.exe");
  EXPECT_EQ(action->Executable(), machine_.FrameworkFolder("v2.0") + "/tool.exe");
  // A version the list does not have finds nothing.
  action->SetSDKVersion("v9.9");
  EXPECT_EQ(action->Executable(), "");
}

TEST_F(DotNetVersionTest, HidesTheVersionFromTheInspector) {
  StandardMachine();
  auto action = Start<TTestTool>();
  TStringList hidden;
  action->GetHiddenProperties(hidden);
  EXPECT_GE(hidden.IndexOf("SDKVersion"), 0);
}

}  // namespace
}  // namespace quillon::testing
