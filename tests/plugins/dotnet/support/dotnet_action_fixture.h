// The fixture of the .NET tool action tests: a fake .NET machine in a temporary folder, a
// project namespace with a password variable, and actions started on a recording context so
// that a test can build a command line, run the action and read what it logged.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/actions/fake_action_context.h"
#include "core/base/variant.h"
#include "core/ioc/core_ioc.h"
#include "core/process/command_line_builder.h"
#include "core/process/process.h"
#include "core/scripting/core_scripting_service.h"
#include "core/utils/temp_folder.h"
#include "core/variables/variable_fixture.h"
#include "plugins/dotnet/support/fake_dotnet_machine.h"

namespace quillon::testing {

// The hooks of a started action that tests call, whatever its type.
class IRunnableTool {
 public:
  virtual ~IRunnableTool() = default;
  virtual bool Run() = 0;
  virtual bool BuildCommandLine(TCommandLine& builder) = 0;
  virtual std::string Executable() = 0;
  virtual std::string StartingDir(const std::string& executable) = 0;
};

// An action type with its run and its hooks reachable, and its variables given by the test.
template <class A>
class TRunnable : public A, public IRunnableTool {
 public:
  std::shared_ptr<IVariableNameSpace> Variables;
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() override {
    return Variables ? Variables : A::GetVariableNameSpace();
  }
  bool Run() override { return this->Execute(); }
  bool BuildCommandLine(TCommandLine& builder) override { return this->GetCommandLine(builder); }
  std::string Executable() override { return this->GetExecutable(); }
  std::string StartingDir(const std::string& executable) override { return this->GetStartingDir(executable); }
};

// The hooks of an action the fixture started.
inline IRunnableTool& Hooks(TKWAction& action) { return dynamic_cast<IRunnableTool&>(action); }

class DotNetActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    process_impl::RegisterTypes();
    RegisterCoreScriptingService();
    variables_ = testing_support::MakeNamespace("Project", TVariableScope::vtProject);
    testing_support::AddVar(*variables_, "Pw", TVariant("s3cret"), TVariableType::btPassword);
    testing_support::AddVar(*variables_, "Dir", TVariant(folder_.Path()));
  }
  void TearDown() override {
    for (auto& action : started_) action->EndAction(true);
    TCoreIoC::ReleaseSingletons();
  }

  // The machine the catalogue's rows assume: "v2.0" and "v3.5" with SDKs, "v4.0" without one.
  void StandardMachine() {
    machine_.AddFramework("v2.0", true);
    machine_.AddFramework("v3.5", true);
    machine_.AddFramework("v4.0", false);
    machine_.Install();
  }

  template <class A>
  std::shared_ptr<TRunnable<A>> Start() {
    auto action = std::make_shared<TRunnable<A>>();
    action->Variables = variables_;
    context_ = std::make_shared<TFakeActionContext>();
    action->StartAction(context_);
    started_.push_back(action);
    return action;
  }

  // The command line the action builds, as the process gets it; "<failed>" when it refuses.
  static std::string CommandLine(TKWAction& action) {
    TCommandLine builder;
    if (!Hooks(action).BuildCommandLine(builder)) return "<failed>";
    return builder.GetAsString();
  }

  // The text with "<dir>" standing for the test's folder.
  std::string InFolder(std::string text) const {
    for (std::size_t at; (at = text.find("<dir>")) != std::string::npos;) text.replace(at, 5, folder_.Path());
    return text;
  }
  // The action's command line is the expected text, and a run hands the fake tool at tool the
  // expected arguments ("<dir>" standing for the test's folder in both).
  void ExpectToolCall(TKWAction& action, const std::string& tool, const std::string& commandLine,
                      const std::vector<std::string>& arguments) {
    EXPECT_EQ(CommandLine(action), InFolder(commandLine));
    EXPECT_TRUE(Hooks(action).Run()) << Log();
    std::vector<std::string> expected;
    for (const std::string& argument : arguments) expected.push_back(InFolder(argument));
    EXPECT_EQ(TFakeDotNetMachine::RecordedArguments(tool), expected);
  }

  std::vector<std::string> Messages() const { return context_ ? context_->Messages() : std::vector<std::string>{}; }
  std::string Log() const {
    std::string text;
    for (const std::string& line : Messages()) text += line + "\n";
    return text;
  }
  bool Logged(const std::string& line) const {
    const auto messages = Messages();
    return std::find(messages.begin(), messages.end(), line) != messages.end();
  }
  bool LogHolds(const std::string& text) const { return Log().find(text) != std::string::npos; }

  TempFolder folder_;
  TFakeDotNetMachine machine_{folder_.Path()};
  std::shared_ptr<TVariableNamespace> variables_;
  std::shared_ptr<TFakeActionContext> context_;
  std::vector<std::shared_ptr<TKWAction>> started_;
};

}  // namespace quillon::testing
