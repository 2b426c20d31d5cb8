/*
 * Starts the program that performs a verb on one file, and can wait for it to end. Execute expands
 * the three texts, checks that the file exists, asks ShellVerbProgram for the program and spawns
 * it directly with an argument list. Each failure on the way sends an error message and returns
 * false.
 */
#include "plugins/file/system/shell_execute_action.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/wait_clock.h"
#include "core/scripting/host_hook.h"
#include "platform/child_process.h"
#include "platform/command_line_split.h"
#include "plugins/file/system/shell_verbs.h"

namespace quillon {

namespace {

constexpr int kMbOkWarning = 0x30;

std::string ErrorText(int error) { return std::system_category().message(error); }

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWShellExecute) {
  ActionSummary(c, "Opens a file with the program the desktop associates with it, or carries out another verb on it.");
  using T = TKWShellExecute;
  // Registered through its setter, not the field, so that a value arriving through the property
  // meets the same wildcard check as one set in code.
  c.Property("FileSpec", &T::GetFileSpec, &T::SetFileSpec);
  c.Property("Action", &T::GetAction, &T::SetAction);
  c.Property("Parameters", &T::GetParameters, &T::SetParameters);
  c.Property("WorkingDir", &T::GetWorkingDir, &T::SetWorkingDir);
  c.Property("WaitForCompletion", &T::GetWaitForCompletion, &T::SetWaitForCompletion);
}

TKWShellExecute::TKWShellExecute() : clock_(SystemWaitClock()) {}

void TKWShellExecute::SetWaitClock(std::shared_ptr<IWaitClock> clock) { clock_ = clock ? clock : SystemWaitClock(); }

bool TKWShellExecute::HasWildcards(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

void TKWShellExecute::SetFileSpec(const std::string& value) {
  if (value == fileSpec_) return;
  if (HasWildcards(value)) {
    ShowMessageBox(kWildcardsRefused, GetActionName(), kMbOkWarning);
    return;
  }
  fileSpec_ = value;
}

std::string TKWShellExecute::GetFormattedDescription() {
  return GetActionName() + " [ " + action_ + " " + fileSpec_ + " ]";
}

bool TKWShellExecute::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!fileSpec_.empty()) return true;
  error->AddError("Filename", "A filename has not been specified", nullptr);
  return false;
}

bool TKWShellExecute::Execute() {
  const std::string file = ExpandExpression(fileSpec_, true);
  const std::string parameters = ExpandExpression(parameters_, true);
  const std::string folder = ExpandExpression(workingDir_, true);
  std::error_code error;
  // With an error code passed in, exists returns false instead of throwing, so a path that cannot
  // be examined is reported as missing.
  if (file.empty() || !std::filesystem::exists(file, error)) {
    SendMessage("File does not exist: " + fileSpec_, TStatusTag::Error);
    return false;
  }
  const std::string program = ShellVerbProgram(action_);
  if (program.empty()) {
    SendMessage("ShellExecute Failed with error: " + ErrorText(ENOTSUP), TStatusTag::Error);
    return false;
  }
  TSpawnOptions options;
  options.Program = program;
  const char* path = std::getenv("PATH");
  // The program may be a bare name such as "lp", which needs folders to be looked up in even when
  // PATH is unset.
  options.SearchPath = path ? path : "/usr/local/bin:/usr/bin:/bin";
  // By convention the first argument is the program's own name. The parameters follow and the file
  // comes last: printing "/tmp/a b.txt" with "-n 2" gives "lp", "-n", "2", "/tmp/a b.txt".
  options.Arguments.push_back(program);
  for (std::string& argument : SplitCommandLineArguments(parameters)) options.Arguments.push_back(std::move(argument));
  // The file is one argument whatever it holds; no shell ever sees it.
  options.Arguments.push_back(file);
  options.WorkingFolder = folder;
  options.StdIn = kChildStreamNull;
  const auto started = TChildProcess::Spawn(options);
  if (!started.Child) {
    SendMessage("ShellExecute Failed with error: " + ErrorText(started.Error), TStatusTag::Error);
    return false;
  }
  // Without the wait, a successful start is already success. With it, the program must end within
  // the limit; only that it ended counts here, not its exit status.
  if (waitForCompletion_ &&
      !clock_->WaitFor(started.Child->Exited(), std::chrono::milliseconds(kWaitMilliseconds))) {
    SendMessage("Timed Out waiting to " + action_ + " " + file, TStatusTag::Error);
    return false;
  }
  return true;
}

}  // namespace quillon
