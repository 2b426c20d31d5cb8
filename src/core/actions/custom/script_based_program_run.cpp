// The run of an execute-program type: scripts give the program, its folder, environment and
// command line, may change how it runs, and judge its exit code and output.
#include <filesystem>

#include "core/actions/custom/environment_block.h"
#include "core/actions/custom/script_based_action.h"
#include "core/actions/custom/user_script_def.h"
#include "core/base/exception.h"
#include "core/base/string_list.h"
#include "core/contracts/custom_action_contract.h"
#include "core/process/output_batch.h"
#include "core/utils/encodings.h"
#include "core/utils/file_name_text.h"
#include "core/variables/step_secret_scope.h"
#include "platform/activescript/script_engine_registry.h"

namespace quillon {

// The two halves treat exceptions differently: what PrepareProgram raises leaves this method,
// while anything RunAndInterpret raises becomes an error message and a false result.
bool TKWScriptBasedAction::RunProgram(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  liveCapture_ = false;
  auto process = NewProgramProcess();
  if (!PrepareProgram(context, *process)) return false;
  try {
    return RunAndInterpret(context, *process);
  } catch (const std::exception& e) {
    SendMessage("Error executing program : " + ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
}

// Asks the scripts for path, folder, environment and command line in that order, and configures
// the process only once all four have answered. BeforeExecute runs after the defaults are set, so
// its flags override them. Returning false means the program must not be started.
bool TKWScriptBasedAction::PrepareProgram(const std::shared_ptr<ICustomActionExecuteContext>& context,
                                          IProcess& process) {
  TVariant result;
  if (!RunEvent("GetExecutablePath", context, true, result)) {
    SendMessage("GetExecutablePath failed.", TStatusTag::Error);
    return false;
  }
  exePath_ = result.IsEmpty() ? std::string() : result.ToString();
  if (exePath_.empty()) {
    SendMessage("No path to the executable has been provided.", TStatusTag::Error);
    return false;
  }
  if (!RunEvent("GetStartDir", context, true, result)) {
    SendMessage("GetStartDir script failed.", TStatusTag::Error);
    return false;
  }
  startDir_ = result.IsEmpty() ? std::string() : result.ToString();
  // An empty folder falls back to the one in the path the script gave, taken before that path is
  // expanded below.
  if (startDir_.empty()) startDir_ = ExtractFilePath(exePath_);

  // The script fills this object in place. Only whether the script ran is tested afterwards; its
  // result value is not judged, unlike that of GetCommandLine.
  auto environment = CreateClassObject<TCustomEnvironmentBlock>(actionctx_class::kEnvironmentBlock);
  if (!environment) environment = std::make_shared<TCustomEnvironmentBlock>();
  if (!RunEvent("GetEnvironmentBlock", context, true, result, {{"EnvironmentBlock", TVariant::FromDispatch(environment)}})) {
    SendMessage("GetEnvironmentVars script failed.", TStatusTag::Error);
    return false;
  }
  // Kept until BeforeExecute has run, because that script receives the same object and may still
  // change the arguments. The text is therefore read from the builder only when the process
  // parameters are set.
  auto builder = CreateClassObject<actionctx::ICommandLineBuilder>(actionctx_class::kCommandLineBuilder);
  if (!builder) throw Exception("The command-line builder could not be created");
  const TVariant commandLine = TVariant::FromDispatch(builder);
  if (!RunEvent("GetCommandLine", context, true, result, {{"CommandLine", commandLine}}) || !ResultIsTrue(result)) {
    return false;
  }

  std::string executable;
  if (!TryExpandExpression("Executable Path", exePath_, executable, false)) return false;
  // With an error code the file test does not throw: a path that can't be examined, like a folder
  // or a missing file, ends in the message below.
  std::error_code error;
  if (!std::filesystem::is_regular_file(executable, error)) {
    // The log shows the path as the display expansion reads it: secrets masked.
    SendMessage("File not found at the provided executable path (" + SafeExpandExpression(exePath_, false) + ")",
                TStatusTag::Error);
    return false;
  }
  // The expanded path replaces the script's text only now, since the message above needs the
  // unexpanded form to mask secrets.
  exePath_ = executable;

  process.SetImpersonateUser(GetImpersonateUser());
  process.SetImpersonateUserName(GetImpersonateUserName());
  process.SetImpersonateUserPassword(GetImpersonateUserPassword());
  process.SetImpersonateUserNetCredsOnly(GetImpersonateUseNetCredOnly());
  process.SetRedirectStdOut(true);
  process.SetRedirectStdErr(true);
  process.SetHideWindow(true);
  process.SetWaitForCompletion(true);

  std::vector<TScriptParam> flags = {{"CommandLine", commandLine},
                                     {"RedirectStdOut", TVariant(true)},
                                     {"RedirectStdErr", TVariant(true)},
                                     {"LiveCapture", TVariant(false)},
                                     {"HideWindow", TVariant(true)},
                                     {"WaitForCompletion", TVariant(true)}};
  // RunEvent takes its parameters by value, so a caller can't see what the script changed in them.
  // This run therefore holds the script copy itself and reads the flags back from it.
  auto before = DefinedScript("BeforeExecute");
  if (!before) throw Exception("BeforeExecute Script not found!");
  for (const auto& [name, value] : flags) {
    if (auto param = before->GetParams()->FindParam(name)) param->SetValue(value);
  }
  if (!RunScript(before, true, result, context) || !ResultIsTrue(result)) return false;
  // A flag the script does not declare keeps its fallback. A script that declares only LiveCapture
  // and sets it to True gets live capture, with both streams redirected, the window hidden and the
  // run waited for.
  auto flag = [&](const char* name, bool fallback) {
    auto param = before->GetParams()->FindParam(name);
    return param ? param->GetValue().ToBoolean() : fallback;
  };
  process.SetRedirectStdOut(flag("RedirectStdOut", true));
  process.SetRedirectStdErr(flag("RedirectStdErr", true));
  process.SetHideWindow(flag("HideWindow", true));
  process.SetWaitForCompletion(flag("WaitForCompletion", true));
  liveCapture_ = flag("LiveCapture", false);

  process.SetExecutable(exePath_);
  process.SetParams(builder->Inner()->GetAsString());
  process.SetStartDir(startDir_);
  // Code page 1, the field's initial value, leaves the process's encoding untouched.
  if (codePage_ != 1) process.SetEncoding(&TEncoding::FromCodePage(static_cast<int32_t>(codePage_)));
  SetTimeoutOptions(process);
  // An altered block replaces the whole variable list rather than adding to it; an unaltered one
  // leaves the process's list as it is.
  if (environment->PrivateGetIsAltered()) {
    TStringList& variables = process.GetEnvironmentVariables();
    variables.Clear();
    for (const std::string& entry : environment->Entries()) variables.Add(entry);
  }
  // Without waiting, redirection is switched off whatever the script chose: WaitForCompletion
  // False with RedirectStdOut True still starts the program unredirected, with no callback and no
  // terminate event.
  if (process.GetWaitForCompletion()) {
    process.SetCallBack(std::dynamic_pointer_cast<IStdIOCallback>(Self()));
    process.SetTerminateEvent(&TerminateEvent());
  } else {
    process.SetRedirectStdOut(false);
    process.SetRedirectStdErr(false);
    process.SetCallBack(nullptr);
  }
  return true;
}

// Runs the prepared process, hands its output to the scripts, then lets OnInterpretResult judge
// the exit code. PrepareProgram must have returned true first, as it sets both the process and
// liveCapture_.
bool TKWScriptBasedAction::RunAndInterpret(const std::shared_ptr<ICustomActionExecuteContext>& context,
                                           IProcess& process) {
  TVariant result;
  if (liveCapture_) {
    {
      // The reader threads use these two fields, so they are set under the lock and before the
      // process starts; a batch that found no context would be dropped.
      std::lock_guard guard(outputLock_);
      liveContext_ = context;
      liveStep_ = TStepSecretScope::Current();
    }
    // Clears the live state even when Execute raises. Taking the lock waits for a batch still
    // being forwarded, and later batches then find no context, so no output script overlaps the
    // result scripts below.
    struct TEndLive {
      TKWScriptBasedAction& action;
      ~TEndLive() {
        std::lock_guard guard(action.outputLock_);
        action.liveContext_.reset();
        action.liveStep_ = nullptr;
      }
    } endLive{*this};
    process.Execute();
  } else {
    TStringList output;
    process.ExecuteToOutput(output);
    if (process.GetWaitForCompletion()) {
      // Without live capture OnStdOut runs once with all the collected output, and its result does
      // not affect the outcome.
      RunEvent("OnStdOut", context, true, result, {{"Data", TVariant(JoinOutputLines(output))}});
    }
  }
  // A timeout is reported and flagged but does not end the method; only termination skips the
  // result scripts.
  if (process.GetTimedOut()) {
    SendMessage("Execution timed out.", TStatusTag::Error);
    SetTimedOut(true);
  }
  if (GetTerminated()) {
    SendMessage("Terminated", TStatusTag::Error);
    return false;
  }
  const TVariant exitCode(static_cast<int32_t>(process.GetLastReturn()));
  // OnInterpretResult only picks the next script; the action's answer comes from that one. If exit
  // code 3 is judged False, OnFailure runs with iRes 3, and the action still succeeds when
  // OnFailure sets no result or returns True.
  const bool success = RunEvent("OnInterpretResult", context, true, result, {{"iRes", exitCode}}) && ResultIsTrue(result);
  return RunEvent(success ? "OnSuccess" : "OnFailure", context, true, result, {{"iRes", exitCode}}) && ResultIsTrue(result);
}

void TKWScriptBasedAction::OnStdOutData(IProcess&, const std::string& text) { ForwardLines(text, false); }
void TKWScriptBasedAction::OnStdErrData(IProcess&, const std::string& text) { ForwardLines(text, true); }

// A batch holds up to 8 lines joined by CR LF; each line runs the stream's script once.
void TKWScriptBasedAction::ForwardLines(const std::string& text, bool errorStream) {
  // Held for the whole batch, so lines of the two streams never run scripts at the same time.
  std::lock_guard guard(outputLock_);
  if (!liveContext_) return;
  const TStepSecretScope::TJoin step(liveStep_);
  const std::string name = errorStream ? "OnStdErr" : "OnStdOut";
  ForEachOutputLine(text, [&](const std::string& line) {
    TVariant result;
    // A missing script drops the line.
    RunEvent(name, liveContext_, false, result, {{"Data", TVariant(line)}}, false);
  });
}

}  // namespace quillon
