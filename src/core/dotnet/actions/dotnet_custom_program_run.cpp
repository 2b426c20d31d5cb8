// The run of a .NET-kind program type: the managed instance names the program, folder and
// command line and judges the exit code; the action runs the program and hands the instance
// its output.
#include <exception>

#include "core/actions/custom/user_action_def.h"
#include "core/base/exception.h"
#include "core/base/trim.h"
#include "core/contracts/custom_action_contract.h"
#include "core/dotnet/actions/dotnet_custom_action.h"
#include "core/process/output_batch.h"
#include "core/utils/encodings.h"
#include "core/utils/file_name_text.h"
#include "platform/activescript/script_engine_registry.h"

namespace quillon {

namespace {

// Stands in for the exit code when running the program or collecting its output throws. It goes to
// InterpretResult like any other code, so the instance decides what becomes of the run.
constexpr int32_t kUnreadOutput = -9999;

}  // namespace

// Asks the instance for the program, folder, command line and options in that order, runs the
// process and lets the instance judge the exit code. A refusal at any step before the process is
// made returns false, and nothing is started.
bool TKWDotNetCustomAction::RunProgram(const std::shared_ptr<ICustomActionExecuteContext>& context,
                                       const TVariant& instance, IKWUserActionDef&) {
  auto object = TManagedInstance::As<ICustomExecuteAction>(instance);
  if (!object) throw Exception("Action does not implement the IKWCustomExecuteAction interface");
  {
    // ForwardLines reads these fields on the process's reader threads, so they change together
    // under the lock. Live capture stays off until BeforeExecute has had its say.
    std::lock_guard guard(outputLock_);
    execAction_ = object;
    context_ = context;
    liveCapture_ = false;
  }
  // Undoes the setup on every way out, early returns and exceptions included. Clearing output_
  // keeps this run's lines out of the next run's text.
  struct TRelease {
    TKWDotNetCustomAction& self;
    ~TRelease() {
      std::lock_guard guard(self.outputLock_);
      self.execAction_.reset();
      self.context_.reset();
      self.liveCapture_ = false;
      self.output_.Clear();
    }
  } release{*this};

  std::string executable;
  if (!TryExpandExpression("Executable Path", object->GetExecutable(context), executable, false)) return false;
  if (IsBlankText(executable)) {
    SendMessage("Executable Path not set", TStatusTag::Error);
    return false;
  }
  std::string startDir = object->GetStartDir(context);
  // The fallback uses the expanded path, so a variable in the executable's folder is already
  // resolved.
  if (startDir.empty()) startDir = ExtractFilePath(executable);
  auto builder = CreateClassObject<actionctx::ICommandLineBuilder>(actionctx_class::kCommandLineBuilder);
  if (!builder) throw Exception("The command-line builder could not be created");
  if (!object->GetCommandLine(context, builder)) return false;
  // Starting values for BeforeExecute: unless the instance changes them, standard output is
  // collected, standard error is not, the window is hidden and the action waits.
  bool redirectStdOut = true;
  bool redirectStdErr = false;
  bool liveCapture = false;
  bool hideWindow = true;
  bool waitForCompletion = true;
  if (!object->BeforeExecute(context, builder, redirectStdOut, redirectStdErr, liveCapture, hideWindow,
                             waitForCompletion)) {
    return false;
  }

  auto process = NewProgramProcess();
  process->SetImpersonateUser(GetImpersonateUser());
  process->SetImpersonateUserName(GetImpersonateUserName());
  process->SetImpersonateUserPassword(GetImpersonateUserPassword());
  process->SetImpersonateUserNetCredsOnly(GetImpersonateUseNetCredOnly());
  process->SetExecutable(executable);
  process->SetParams(builder->Inner()->GetAsString());
  process->SetStartDir(startDir);
  // The value 1, which is also the member's default, leaves the process's encoding unset.
  if (codePage_ != 1) process->SetEncoding(&TEncoding::FromCodePage(static_cast<int32_t>(codePage_)));
  process->SetWaitForCompletion(waitForCompletion);
  process->SetHideWindow(hideWindow);
  SetTimeoutOptions(*process);
  // Callback, redirection and terminate event are tied to waiting. Without waiting both
  // redirections are off, so RunProcess takes its plain Execute path.
  if (waitForCompletion) {
    process->SetCallBack(std::dynamic_pointer_cast<IStdIOCallback>(Self()));
    process->SetRedirectStdOut(redirectStdOut);
    process->SetRedirectStdErr(redirectStdErr);
    process->SetTerminateEvent(&TerminateEvent());
  } else {
    process->SetRedirectStdOut(false);
    process->SetRedirectStdErr(false);
    process->SetCallBack(nullptr);
    // The program outlives the action's wait: a terminate has nothing to stop.
    SetCanTerminate(false);
    liveCapture = false;
  }
  {
    // Published before the process starts, so the first output line already finds the final
    // choice.
    std::lock_guard guard(outputLock_);
    liveCapture_ = liveCapture;
  }

  const int32_t exitCode = RunProcess(*process, context, object);
  // A timeout marks the action and logs an error but does not end the method: the exit code is
  // still put to the instance.
  if (process->GetTimedOut()) {
    SetTimedOut(true);
    SendMessage("Execution timed out.", TStatusTag::Error);
  }
  // InterpretResult only picks the handler; the handler's answer is the result. If it answers
  // false and OnFailure then returns true, the run counts as successful.
  return object->InterpretResult(context, exitCode) ? object->OnSuccess(context, exitCode)
                                                     : object->OnFailure(context, exitCode);
}

int32_t TKWDotNetCustomAction::RunProcess(IProcess& process, const std::shared_ptr<ICustomActionExecuteContext>& context,
                                          const std::shared_ptr<ICustomExecuteAction>& object) {
  bool live = false;
  {
    std::lock_guard guard(outputLock_);
    live = liveCapture_;
  }
  // With live capture the lines reach the instance through ForwardLines, and without redirection
  // there are none to collect; either way only the exit code is needed.
  if (live || (!process.GetRedirectStdOut() && !process.GetRedirectStdErr())) {
    return static_cast<int32_t>(process.Execute());
  }
  int32_t exitCode = 0;
  std::string text;
  try {
    TStringList collected;
    exitCode = static_cast<int32_t>(process.ExecuteToOutput(collected));
    std::lock_guard guard(outputLock_);
    // Appended after whatever ForwardLines has already put into output_, then joined into one
    // text.
    for (const std::string& line : collected) output_.Add(line);
    text = JoinOutputLines(output_);
  } catch (const std::exception& e) {
    SendMessage("Error reading output : " + ExceptionMessage(e), TStatusTag::Error);
    return kUnreadOutput;
  }
  // Called after the try block, so the lock is free while the instance works, and an exception it
  // throws is not logged as a failure to read output.
  if (!text.empty()) object->OnStdOut(context, text);
  return exitCode;
}

void TKWDotNetCustomAction::OnStdOutData(IProcess&, const std::string& text) { ForwardLines(text, false); }
void TKWDotNetCustomAction::OnStdErrData(IProcess&, const std::string& text) { ForwardLines(text, true); }

// With live capture each line goes to the handler of its stream. Otherwise both streams land in
// the one output_ list, where they can no longer be told apart.
void TKWDotNetCustomAction::ForwardLines(const std::string& text, bool errorStream) {
  // Held during the calls to the instance as well: lines from the two streams reach it one at a
  // time, and the release in RunProgram waits until a batch is done.
  std::lock_guard guard(outputLock_);
  if (!execAction_ || !context_ || !liveCapture_) {
    ForEachOutputLine(text, [&](const std::string& line) { output_.Add(line); });
    return;
  }
  ForEachOutputLine(text, [&](const std::string& line) {
    if (errorStream) {
      execAction_->OnStdErr(context_, line);
    } else {
      execAction_->OnStdOut(context_, line);
    }
  });
}

}  // namespace quillon
