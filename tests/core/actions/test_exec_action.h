// A small program-running action for tests: runs the program and arguments it is given,
// records the verdict hooks and every message it logs (also from the process's reader
// threads), and lets a test drive the time-out clock.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/actions/execute_base_action.h"
#include "core/actions/fake_action_context.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/process/command_line_builder.h"
#include "core/process/process.h"
#include "core/scripting/core_scripting_service.h"
#include "core/utils/temp_folder.h"
#include "core/variables/variable_interfaces.h"

namespace quillon::testing {

class TTestExecAction : public TKWExecuteAbstractAction {
  QUILLON_ACTION(TTestExecAction, TKWExecuteAbstractAction)

 public:
  struct Message {
    std::string text;
    TStatusTag tag;
  };

  std::string Executable;
  std::vector<std::string> Arguments;          // each added double-quoted when needed
  std::vector<std::pair<std::string, std::string>> Passwords;  // name, value
  std::string StartingDir;                     // overrides the folder of the executable when set
  bool AcceptStillActive = false;              // a process left running counts as success
  bool Groups = true;                          // LogWithGroups
  std::vector<int32_t> Successes;
  std::vector<int32_t> Failures;
  std::vector<std::string> CollectedOutput;
  std::shared_ptr<IVariableNameSpace> Variables;  // the action's namespace when set

  void SendMessage(std::string text, TStatusTag tag) override {
    {
      std::lock_guard lock(messagesLock_);
      messages_.push_back({text, tag});
    }
    TKWExecuteAbstractAction::SendMessage(text, tag);
  }
  std::vector<Message> Messages() const {
    std::lock_guard lock(messagesLock_);
    return messages_;
  }
  // The logged texts of one tag, in order.
  std::vector<std::string> Texts(TStatusTag tag) const {
    std::vector<std::string> out;
    for (const Message& m : Messages()) {
      if (m.tag == tag) out.push_back(m.text);
    }
    return out;
  }
  // Every logged text of the tag joined by CR LF, as one block to search.
  std::string Joined(TStatusTag tag) const {
    std::string out;
    for (const std::string& text : Texts(tag)) out += text + "\r\n";
    return out;
  }
  bool Logged(const std::string& text) const {
    for (const Message& m : Messages()) {
      if (m.text == text) return true;
    }
    return false;
  }

  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() override {
    return Variables ? Variables : TKWExecuteAbstractAction::GetVariableNameSpace();
  }

  bool Run() { return Execute(); }
  // Starts the time-out clock as the run does, without running anything.
  void StartClock() { TKWMultiExecAction::Execute(); }

 protected:
  std::string GetExecutable() override { return Executable; }
  std::string GetStartingDir(const std::string& executable) override {
    return StartingDir.empty() ? TKWExecuteAbstractAction::GetStartingDir(executable) : StartingDir;
  }
  bool GetCommandLine(ICommandLineBuilder& builder) override {
    for (const std::string& argument : Arguments) builder.AddArgument("", argument, TQuoted::qtAutoDouble);
    for (const auto& [name, value] : Passwords) builder.AddPasswordArgument(name, value, TQuoted::qtNone);
    return true;
  }
  bool InterpretResult(int32_t exitCode) override {
    if (AcceptStillActive && exitCode == static_cast<int32_t>(kProcessStillActive)) return true;
    return TKWExecuteAbstractAction::InterpretResult(exitCode);
  }
  void OnSuccess(int32_t exitCode) override { Successes.push_back(exitCode); }
  void OnFailure(int32_t exitCode) override {
    Failures.push_back(exitCode);
    TKWExecuteAbstractAction::OnFailure(exitCode);
  }
  bool LogWithGroups() override { return Groups; }
  void OnProcessOutput(TStringList& lines) override {
    for (const std::string& line : lines) CollectedOutput.push_back(line);
  }

 private:
  mutable std::mutex messagesLock_;
  std::vector<Message> messages_;
};

// Writes an executable /bin/sh script into the folder and answers its full name.
inline std::string WriteScript(const TempFolder& folder, const std::string& name, const std::string& body) {
  const std::string file = folder.Write(name, "#!/bin/sh\n" + body + "\n");
  ::chmod(file.c_str(), 0755);
  return file;
}

// A fresh action started in a recording run context, with the process and scripting services
// registered, and a temporary folder for the programs it runs.
class ExecActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TCoreIoC::ReleaseSingletons();
    process_impl::RegisterTypes();
    RegisterCoreScriptingService();
    NewAction();
  }
  void TearDown() override {
    action_->EndAction(true);
    TCoreIoC::ReleaseSingletons();
  }
  // Ends the current action's run and starts a new action in a new context.
  virtual void NewAction() {
    if (action_) action_->EndAction(true);
    context_ = std::make_shared<TFakeActionContext>();
    action_ = std::make_shared<TTestExecAction>();
    action_->StartAction(context_);
  }

  TempFolder folder_;
  std::shared_ptr<TFakeActionContext> context_;
  std::shared_ptr<TTestExecAction> action_;
};

}  // namespace quillon::testing
