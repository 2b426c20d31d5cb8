#include "core/actions/custom/object_program_run.h"

#include <exception>

#include "core/actions/custom/base_user_action.h"
#include "core/base/exception.h"
#include "core/base/trim.h"
#include "core/contracts/custom_action_contract.h"
#include "core/process/output_batch.h"
#include "core/process/process_interfaces.h"
#include "core/utils/encodings.h"
#include "core/utils/file_name_text.h"
#include "core/variables/step_secret_scope.h"
#include "platform/activescript/script_engine_registry.h"

namespace quillon {

namespace {

constexpr int32_t kUnreadOutput = -9999;

}  // namespace

bool TObjectProgramRun::Run(TKWBaseUserAction& action, const TProcessFactory& newProcess,
                            const std::shared_ptr<ICustomActionExecuteContext>& context,
                            const std::shared_ptr<ICustomExecuteAction>& object, TObjectProgramSettings& settings) {
  {
    std::lock_guard guard(lock_);
    object_ = object;
    context_ = context;
    step_ = TStepSecretScope::Current();
    liveCapture_ = false;
    output_.Clear();
  }
  struct TRelease {
    TObjectProgramRun& self;
    ~TRelease() {
      std::lock_guard guard(self.lock_);
      self.object_.reset();
      self.context_.reset();
      self.step_ = nullptr;
      self.liveCapture_ = false;
      self.output_.Clear();
    }
  } release{*this};

  std::string executable;
  if (!action.TryExpandExpression("Executable Path", object->GetExecutable(context), executable, false)) return false;
  if (IsBlankText(executable)) {
    action.SendMessage("Executable Path not set", TStatusTag::Error);
    return false;
  }
  std::string startDir = object->GetStartDir(context);
  if (startDir.empty()) startDir = ExtractFilePath(executable);
  auto builder = CreateClassObject<actionctx::ICommandLineBuilder>(actionctx_class::kCommandLineBuilder);
  if (!builder) throw Exception("The command-line builder could not be created");
  if (!object->GetCommandLine(context, builder)) return false;
  bool redirectStdOut = true;
  bool redirectStdErr = false;
  bool liveCapture = settings.LiveCapture;
  bool hideWindow = true;
  bool waitForCompletion = true;
  if (!object->BeforeExecute(context, builder, redirectStdOut, redirectStdErr, liveCapture, hideWindow,
                             waitForCompletion)) {
    return false;
  }
  settings.LiveCapture = liveCapture;

  auto process = newProcess();
  if (settings.RunAsUser) {
    process->SetImpersonateUser(action.GetImpersonateUser());
    process->SetImpersonateUserName(action.GetImpersonateUserName());
    process->SetImpersonateUserPassword(action.GetImpersonateUserPassword());
    process->SetImpersonateUserNetCredsOnly(action.GetImpersonateUseNetCredOnly());
  }
  process->SetExecutable(executable);
  process->SetParams(builder->Inner()->GetAsString());
  process->SetStartDir(startDir);
  if (settings.CodePage != 1) process->SetEncoding(&TEncoding::FromCodePage(static_cast<int32_t>(settings.CodePage)));
  process->SetWaitForCompletion(waitForCompletion);
  process->SetHideWindow(hideWindow);
  action.SetTimeoutOptions(*process);
  if (waitForCompletion) {
    process->SetCallBack(std::dynamic_pointer_cast<IStdIOCallback>(action.Self()));
    process->SetRedirectStdOut(redirectStdOut);
    process->SetRedirectStdErr(redirectStdErr);
    process->SetTerminateEvent(&action.TerminateEvent());
    action.SetCanTerminate(true);
  } else {
    process->SetRedirectStdOut(false);
    process->SetRedirectStdErr(false);
    process->SetCallBack(nullptr);
    // The program outlives the action's wait: a terminate has nothing to stop.
    if (settings.NoTerminateWithoutWait) action.SetCanTerminate(false);
  }
  {
    std::lock_guard guard(lock_);
    liveCapture_ = liveCapture && waitForCompletion;
  }

  const int32_t exitCode = Execute(action, *process, context, object, settings);
  if (process->GetTimedOut()) {
    action.SetTimedOut(true);
    action.SendMessage("Execution timed out.", TStatusTag::Error);
  }
  return object->InterpretResult(context, exitCode) ? object->OnSuccess(context, exitCode)
                                                     : object->OnFailure(context, exitCode);
}

int32_t TObjectProgramRun::Execute(TKWBaseUserAction& action, IProcess& process,
                                   const std::shared_ptr<ICustomActionExecuteContext>& context,
                                   const std::shared_ptr<ICustomExecuteAction>& object,
                                   const TObjectProgramSettings& settings) {
  bool live = false;
  {
    std::lock_guard guard(lock_);
    live = liveCapture_;
  }
  if (live || (!process.GetRedirectStdOut() && !process.GetRedirectStdErr())) {
    return static_cast<int32_t>(process.Execute());
  }
  int32_t exitCode = 0;
  std::string text;
  try {
    TStringList collected;
    exitCode = static_cast<int32_t>(process.ExecuteToOutput(collected));
    std::lock_guard guard(lock_);
    for (const std::string& line : collected) output_.Add(line);
    text = JoinOutputLines(output_);
  } catch (const std::exception& e) {
    if (!settings.ReadFailureAsExitCode) throw;
    action.SendMessage("Error reading output : " + ExceptionMessage(e), TStatusTag::Error);
    return kUnreadOutput;
  }
  if (settings.PassEmptyOutput || !text.empty()) object->OnStdOut(context, text);
  return exitCode;
}

void TObjectProgramRun::Forward(const std::string& batch, bool errorStream) {
  std::lock_guard guard(lock_);
  if (!object_ || !context_ || !liveCapture_) {
    ForEachOutputLine(batch, [&](const std::string& line) { output_.Add(line); });
    return;
  }
  const TStepSecretScope::TJoin step(step_);
  ForEachOutputLine(batch, [&](const std::string& line) {
    if (errorStream) {
      object_->OnStdErr(context_, line);
    } else {
      object_->OnStdOut(context_, line);
    }
  });
}

void TObjectProgramRun::Release() {
  std::lock_guard guard(lock_);
  object_.reset();
  context_.reset();
}

}  // namespace quillon
