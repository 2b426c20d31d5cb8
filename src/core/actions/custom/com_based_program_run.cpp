// The run of a COM-kind program type: the object names the program, folder and command line
// and judges the exit code; the action runs the program and hands the object its output.
#include "core/actions/custom/com_based_action.h"
#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/contracts/custom_action_contract.h"
#include "core/process/output_batch.h"
#include "core/utils/file_name_text.h"
#include "platform/activescript/script_engine_registry.h"

namespace quillon {

// The object is called in a fixed order: GetExecutable, GetStartDir, GetCommandLine,
// BeforeExecute, the output calls, InterpretResult, then OnSuccess or OnFailure. A false from
// GetCommandLine or BeforeExecute ends the run before a process is made.
bool TKWComBasedAction::RunProgram(const std::shared_ptr<ICustomActionExecuteContext>& context,
                                   const std::shared_ptr<ICustomExecuteAction>& object) {
  {
    // ForwardLines reads both members under this lock on a reader thread, so they are set under it
    // before the process starts.
    std::lock_guard guard(outputLock_);
    execAction_ = object;
    context_ = context;
  }
  // Clears both members on every way out, exceptions included. It is declared before the process,
  // so it runs after the local process pointer is gone; a line arriving later finds no object in
  // ForwardLines and is dropped.
  struct TRelease {
    TKWComBasedAction& self;
    ~TRelease() {
      std::lock_guard guard(self.outputLock_);
      self.execAction_.reset();
      self.context_.reset();
    }
  } release{*this};

  std::string executable;
  if (!TryExpandExpression("Executable Path", object->GetExecutable(context), executable, false)) return false;
  if (IsBlankText(executable)) {
    SendMessage("Executable Path not set", TStatusTag::Error);
    return false;
  }
  std::string startDir = object->GetStartDir(context);
  if (startDir.empty()) startDir = ExtractFilePath(executable);
  auto builder = CreateClassObject<actionctx::ICommandLineBuilder>(actionctx_class::kCommandLineBuilder);
  if (!builder) throw Exception("The command-line builder could not be created");
  if (!object->GetCommandLine(context, builder)) return false;
  bool redirectStdOut = true;
  bool redirectStdErr = false;
  bool liveCapture = liveCapture_;
  bool hideWindow = true;
  bool waitForCompletion = true;
  if (!object->BeforeExecute(context, builder, redirectStdOut, redirectStdErr, liveCapture, hideWindow,
                             waitForCompletion)) {
    return false;
  }
  // Stored before the start because ForwardLines tests the member, not the local.
  liveCapture_ = liveCapture;

  auto process = NewProgramProcess();
  process->SetExecutable(executable);
  process->SetParams(builder->Inner()->GetAsString());
  process->SetStartDir(startDir);
  process->SetWaitForCompletion(waitForCompletion);
  process->SetHideWindow(hideWindow);
  SetTimeoutOptions(*process);
  // Without waiting, the redirects the object asked for are overridden with false, which also
  // steers the run to plain Execute below.
  if (waitForCompletion) {
    process->SetCallBack(std::dynamic_pointer_cast<IStdIOCallback>(Self()));
    process->SetRedirectStdOut(redirectStdOut);
    process->SetRedirectStdErr(redirectStdErr);
    process->SetTerminateEvent(&TerminateEvent());
    SetCanTerminate(true);
  } else {
    process->SetRedirectStdOut(false);
    process->SetRedirectStdErr(false);
    process->SetCallBack(nullptr);
  }

  uint32_t exitCode = 0;
  // With live capture, lines reach the object through ForwardLines while the program runs.
  // Otherwise redirected output is collected and handed over in one OnStdOut call; ForwardLines
  // returns early then, so nothing arrives twice.
  if (liveCapture_ || (!process->GetRedirectStdOut() && !process->GetRedirectStdErr())) {
    exitCode = process->Execute();
  } else {
    TStringList output;
    exitCode = process->ExecuteToOutput(output);
    object->OnStdOut(context, JoinOutputLines(output));
  }
  if (process->GetTimedOut()) {
    SetTimedOut(true);
    SendMessage("Execution timed out.", TStatusTag::Error);
  }
  // The object judges a signed code: 4294967295 reaches it as -1.
  const auto code = static_cast<int32_t>(exitCode);
  return object->InterpretResult(context, code) ? object->OnSuccess(context, code) : object->OnFailure(context, code);
}

void TKWComBasedAction::OnStdOutData(IProcess&, const std::string& text) { ForwardLines(text, false); }
void TKWComBasedAction::OnStdErrData(IProcess&, const std::string& text) { ForwardLines(text, true); }

// A batch holds up to 8 lines joined by CR LF; each reaches the object once, one reader thread
// at a time.
void TKWComBasedAction::ForwardLines(const std::string& text, bool errorStream) {
  // Held while the object is called, so the release in RunProgram waits for a batch in progress.
  std::lock_guard guard(outputLock_);
  if (!execAction_ || !liveCapture_) return;
  ForEachOutputLine(text, [&](const std::string& line) {
    if (errorStream) {
      execAction_->OnStdErr(context_, line);
    } else {
      execAction_->OnStdOut(context_, line);
    }
  });
}

}  // namespace quillon
