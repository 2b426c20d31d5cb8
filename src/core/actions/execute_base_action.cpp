/*
 * Runs an external program for an action and turns its outcome into the action's result. Execute
 * builds the command line, expands the executable and starting folder, and hands over to
 * RunProcess, which prepares the process and logs what is about to start. RunAndJudge then runs it
 * in one of three capture modes, and the verdict comes from the exit code and an optional script.
 * Names of password variables met during expansion are collected in a list for the run; that list
 * drives the masking of the executable in messages, so expansion has to come before logging.
 */
#include "core/actions/execute_base_action.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/event_script_call.h"
#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/base/variant.h"
#include "core/expr/expression_engine.h"
#include "core/process/command_line_builder.h"
#include "core/utils/encodings.h"
#include "core/utils/path_text.h"
#include "core/utils/path_utils.h"
#include "core/utils/secret_text.h"
#include "core/utils/string_replace.h"
#include "core/variables/variable_exceptions.h"

namespace quillon {

namespace {

// Exit codes the run hands to OnFailure besides the process's own.
constexpr int32_t kPrepareFailed = -998;
// Passed when running the process or judging its result raised; kPrepareFailed covers failures
// before the launch.
constexpr int32_t kRunFailed = -999;

using path_text::IsSeparator;

const std::string kScriptErrorRule(54, '-');

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// Joined as the live output is, so both forms of capture log the same text.
std::string JoinLines(const TStringList& lines) {
  std::string text;
  for (int i = 0; i < lines.Count(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

bool HasSeparator(std::string_view path) {
  for (char c : path) {
    if (IsSeparator(c)) return true;
  }
  return false;
}

// The error_code overloads make a path that cannot be examined count as missing instead of
// raising. Whatever exists and is not a directory passes, so a device such as /dev/null is
// accepted too.
bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error);
}

// Errors of the expression language and its variables, which the run reports as such; other
// failures pass on.
template <class F>
bool CatchExpressionError(F&& body, std::string& message) {
  try {
    body();
    return true;
  } catch (const EInvalidExpressionException& e) {
    message = e.what();
  } catch (const EVariableException& e) {
    message = e.what();
  }
  return false;
}

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWExecuteAbstractAction) {
  c.Property("ExtraCmdLineParamsAtStart", &TKWExecuteAbstractAction::GetExtraCmdLineParamsAtStart,
             &TKWExecuteAbstractAction::SetExtraCmdLineParamsAtStart);
  c.Property("ExtraCmdLineParamsAtEnd", &TKWExecuteAbstractAction::GetExtraCmdLineParamsAtEnd,
             &TKWExecuteAbstractAction::SetExtraCmdLineParamsAtEnd);
  // The stored setting, not the run's: an action type may log less than the user chose.
  c.Property("LogProcessParameters",
             [](const TKWExecuteAbstractAction& a) { return a.logProcessParameters_; },
             [](TKWExecuteAbstractAction& a, bool v) { a.SetLogProcessParameters(v); })
      .Default(true);
  // Stored only when the list holds lines, because merely reading the property creates an empty
  // list.
  c.Property("EnvironmentVariables", &TKWExecuteAbstractAction::GetEnvironmentVariables)
      .Stored(&TKWExecuteAbstractAction::GetStoreEnvVars);
}

TKWExecuteAbstractAction::TKWExecuteAbstractAction() : outputEncoding_(&TEncoding::Oem()) {
  SetCanTerminate(true);
}

TKWExecuteAbstractAction::~TKWExecuteAbstractAction() = default;

// Creates the list on first access, so callers need no null check. The pointer goes stale when
// SetEnvironmentVariables receives an empty list, since that destroys the object.
TStringList* TKWExecuteAbstractAction::GetEnvironmentVariables() const {
  if (!environmentVariables_) environmentVariables_ = std::make_unique<TStringList>();
  return environmentVariables_.get();
}

void TKWExecuteAbstractAction::SetEnvironmentVariables(const TStringList& list) {
  if (list.Count() == 0) {
    environmentVariables_.reset();
  } else {
    *GetEnvironmentVariables() = list;
  }
}

bool TKWExecuteAbstractAction::GetStoreEnvVars() const {
  return environmentVariables_ && environmentVariables_->Count() > 0;
}

// Null is ignored, so the OEM encoding set at construction, or the last one given, stays in force.
// Only the pointer is kept, so the encoding must outlive its use here.
void TKWExecuteAbstractAction::SetOutputEncoding(const TEncoding* encoding) {
  if (encoding != nullptr) outputEncoding_ = encoding;
}

void TKWExecuteAbstractAction::AddActionScripts() {
  TKWMultiExecAction::AddActionScripts();
  AddScript(kOnInterpretResultScript);
}

// Only missing parameters are added, so a repeated call makes no duplicates. ActionResult is
// declared ptVar because OnInterpretResultScript reads the script's answer back from it.
void TKWExecuteAbstractAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWMultiExecAction::InitialiseScriptParams(script);
  if (!script || script->GetName() != kOnInterpretResultScript) return;
  auto params = script->GetParams();
  if (!params) return;
  if (!params->GetParamByName("Action")) params->Add("Action", ptConst);
  if (!params->GetParamByName("ActionResult")) params->Add("ActionResult", ptVar)->SetTypeName("Boolean");
}

void TKWExecuteAbstractAction::GetPropertyHelp(TStringList& list) {
  TKWMultiExecAction::GetPropertyHelp(list);
  list.Add("ExtraCmdLineParamsAtStart=Allows you to specify additional command line parameters - they are added "
           "before any other command line parameters that are added by the action");
  list.Add("ExtraCmdLineParamsAtEnd=Allows you to specify additional command line parameters - they are added after "
           "all the other command line parameters that are added by the action");
  list.Add("LogProcessParameters=Allows you to disable logging the process parameters in the action output.");
}

void TKWExecuteAbstractAction::GetPropertyAlias(TStringList& list) {
  TKWMultiExecAction::GetPropertyAlias(list);
  // Every program-running action carries these captions; the build-tool actions rely on them.
  static const char* const kAliases[] = {
      "[MSBuild]",
      "BuildFile=Build File",
      "Properties=Properties",
      "LogLevel=Log Level",
      "OutputToLog=Output To Log",
      "Targets=Targets",
      "NoLogo=No Logo",
      "StructuredLogging=Structured Logging",
      "MaxCPUCount=Max CPU Count",
      "DesignTimeShowAllTargets=Design Time Show All Targets",
      "DesignTimeShowAllProperties=Design Time Show All Properties",
      "DisableNodeReuse=Disable Node Reuse",
      "MSBuildVersion=MSBuild Version",
      "WorkingDirectory=Working Directory",
  };
  for (const char* line : kAliases) list.Add(line);
}

// ---- Hooks.

std::string TKWExecuteAbstractAction::GetParametersStrToLog(ICommandLineBuilder& builder) {
  return builder.GetAsLogString();
}

// Keeps the trailing separator: "/usr/bin/make" gives "/usr/bin/". A bare "make" gives an empty
// string, for which Execute skips its folder check.
std::string TKWExecuteAbstractAction::GetStartingDir(const std::string& executable) {
  std::size_t end = executable.size();
  while (end > 0 && !IsSeparator(executable[end - 1])) --end;
  return executable.substr(0, end);
}

// Clears what the previous run left behind. The process ID then stays 0 unless the action starts a
// program without waiting for it.
void TKWExecuteAbstractAction::BeforeExecute(ICommandLineBuilder& /*builder*/) {
  SetTimedOutFlag(false);
  processID_ = 0;
}

void TKWExecuteAbstractAction::OnFailure(int32_t exitCode) {
  // A killed process was already reported by the clean-exit check.
  if (exitCode == static_cast<int32_t>(kProcessKilledExitCode)) return;
  // shownExecutable_ is still empty when the run fails before the executable is resolved, for
  // instance while finding the starting folder; the unexpanded setting is named then.
  const std::string program = shownExecutable_.empty() ? GetExecutable() : shownExecutable_;
  SendMessage("Action Failed\r\n" + program + " returned : " + std::to_string(exitCode), TStatusTag::Error);
}

void TKWExecuteAbstractAction::OnExeNotFound(const std::string& executable) {
  SendMessage("Exe : " + executable + " - does not exist!", TStatusTag::Error);
}

// Reached during live capture, through the callback that RunAndJudge sets on the process. Output
// collected as a list is logged there instead and does not pass through here.
void TKWExecuteAbstractAction::OnStdOutData(IProcess& /*process*/, const std::string& text) {
  SendMessage(text, TStatusTag::Information);
}

void TKWExecuteAbstractAction::OnStdErrData(IProcess& /*process*/, const std::string& text) {
  SendMessage(text, TStatusTag::Error);
}

// ---- Secrets on the command line.

void TKWExecuteAbstractAction::NoteCommandLineSecrets(const std::vector<std::string>& names) {
  // Names that SameText treats as equal are stored once, so a variable used in several arguments
  // leads to one warning.
  for (const auto& name : names) {
    if (std::none_of(commandLineSecrets_.begin(), commandLineSecrets_.end(),
                     [&](const std::string& known) { return SameText(known, name); })) {
      commandLineSecrets_.push_back(name);
    }
  }
}

// Produces two forms of one text: Value goes to the program and Shown goes to the log. The second,
// masking expansion is made only when the first one met a password variable; otherwise both forms
// are the same.
bool TKWExecuteAbstractAction::ExpandToolText(const std::string& caption, const std::string& text, bool required,
                                              TToolText& out) {
  std::vector<std::string> secretNames;
  if (!TryExpandExpressionNamingSecrets(caption, text, out.Value, required, secretNames)) return false;
  NoteCommandLineSecrets(secretNames);
  out.Shown = secretNames.empty() ? out.Value : SafeExpandExpression(text, false);
  return true;
}

IArgumentPtr TKWExecuteAbstractAction::AddToolArgument(ICommandLineBuilder& builder, std::string_view name,
                                                       const TToolText& value, TQuoted quoted) {
  IArgumentPtr argument = builder.AddArgument(name, value.Value, quoted);
  if (value.Shown != value.Value) argument->GetImplementation()->SetLogValue(value.Shown);
  return argument;
}

// Masks by value instead of expanding the setting again, because Execute may have replaced the
// expanded text with a resolved path. Every noted variable is tried, including those met only in
// the parameters.
std::string TKWExecuteAbstractAction::GetExecutableToLog(const std::string& executable) {
  std::string shown = executable;
  for (const auto& name : commandLineSecrets_) {
    try {
      shown = MaskSecret(shown, GetVariableAsString(name));
    } catch (const std::exception&) {
      // A variable that cannot be read leaves nothing of its value to mask.
    }
  }
  return shown;
}

// Needs shownExecutable_, so it can run only after Execute has resolved the executable. The
// message gives the variable's name, not its value.
void TKWExecuteAbstractAction::WarnOfCommandLineSecrets() {
  for (const auto& name : commandLineSecrets_) {
    SendMessage("The command line of " + shownExecutable_ + " holds the value of password variable " + name +
                    "; other local users can read it while the program runs.",
                TStatusTag::Warning);
  }
}

// An error text may quote the path of the executable, so each occurrence is replaced by the masked
// form. The early return also keeps an empty path from being used as the search text.
std::string TKWExecuteAbstractAction::ShownError(const std::string& error, const std::string& executable) const {
  if (commandLineSecrets_.empty() || executable.empty() || shownExecutable_ == executable) return error;
  return SuperFastStringReplace(error, executable, shownExecutable_, TReplaceFlags{rfReplaceAll});
}

// ---- The run.

bool TKWExecuteAbstractAction::AddExtraParams(const std::string& propertyName, const std::string& text,
                                              ICommandLineBuilder& builder) {
  std::string expanded;
  std::vector<std::string> secretNames;
  if (!TryExpandExpressionNamingSecrets(propertyName, text, expanded, false, secretNames)) return false;
  NoteCommandLineSecrets(secretNames);
  // The whole text as the name of one argument: it goes in as the user wrote it, unquoted,
  // and the process layer splits it into separate arguments without a shell.
  if (expanded.empty()) return true;
  auto argument = builder.AddArgument(expanded, "", TQuoted::qtNone);
  // The log shows the text with its password variables masked; expanded again only for a
  // log that shows it.
  if (GetLogProcessParameters()) {
    const std::string shown = SafeExpandExpression(text, false);
    // The text was passed as the argument's name, so its masked form is set as the log name, where
    // AddToolArgument sets a log value.
    if (shown != expanded) argument->GetImplementation()->SetLogName(shown);
  }
  return true;
}

bool TKWExecuteAbstractAction::Execute() {
  TKWMultiExecAction::Execute();
  // Names left from an earlier run would cause warnings about variables this command line does not
  // use, and an old shownExecutable_ would put the wrong program into failure messages.
  commandLineSecrets_.clear();
  shownExecutable_.clear();
  const bool withGroups = LogWithGroups();
  if (!BeforeGetCommandLine()) return false;
  TCommandLine builder;
  // The two AddExtraParams calls enclose GetCommandLine, so the user's texts are added before and
  // after the action's own arguments.
  if (!AddExtraParams("ExtraCmdLineParamsAtStart", extraCmdLineParamsAtStart_, builder)) return false;
  bool gotCommandLine = false;
  std::string error;
  // Only expression and variable errors become a message here; other exceptions leave Execute.
  // When GetCommandLine returns false without raising, the run ends with no message from this
  // method.
  if (!CatchExpressionError([&] { gotCommandLine = GetCommandLine(builder); }, error)) {
    SendMessage("Failed to get command line : " + error, TStatusTag::Error);
    return false;
  }
  if (!gotCommandLine) return false;
  if (!AddExtraParams("ExtraCmdLineParamsAtEnd", extraCmdLineParamsAtEnd_, builder)) return false;
  if (!AfterGetCommandLine()) return false;

  std::string executable;
  std::vector<std::string> executableSecrets;
  if (!CatchExpressionError(
          [&] { executable = ExpandExpressionNamingSecrets(GetExecutable(), true, executableSecrets); }, error)) {
    SendMessage("Failed to get executable : " + error, TStatusTag::Error);
    return false;
  }
  // Has to come before shownExecutable_ is set below, because masking is skipped while the list is
  // empty.
  NoteCommandLineSecrets(executableSecrets);
  if (executable.empty()) {
    SendMessage("Target executable not specified.", TStatusTag::Error);
    return false;
  }

  std::string startDir;
  try {
    // The folder written with "\" is checked and used in its "/" form, so the program starts
    // in the folder the check found.
    startDir = path_text::ToSlashes(Trimmed(GetStartingDir(executable)));
  } catch (const std::exception& e) {
    SendMessage(std::string("Failed to get starting directory : ") + e.what(), TStatusTag::Error);
    OnFailure(kPrepareFailed);
    return false;
  }
  if (!startDir.empty() && !TPathUtils::DirectoryExists(startDir)) {
    SendMessage("Error: The specified starting directory does not exist.", TStatusTag::Error);
    return false;
  }
  // The resolved path is taken only if a file is there. With starting folder "/work", the name
  // "gen" becomes "/work/gen" when that file exists; otherwise it stays "gen" and is left to the
  // PATH search.
  const std::string resolved = TPathUtils::ExpandRelativePath(executable, startDir);
  if (IsFile(resolved)) executable = resolved;
  shownExecutable_ = commandLineSecrets_.empty() ? executable : GetExecutableToLog(executable);
  // A bare program name is left to the search along PATH.
  if (HasSeparator(executable) && !IsFile(executable)) {
    OnExeNotFound(shownExecutable_);
    return false;
  }
  return RunProcess(executable, startDir, builder, withGroups);
}

bool TKWExecuteAbstractAction::RunProcess(const std::string& executable, const std::string& startDir,
                                          ICommandLineBuilder& builder, bool withGroups) {
  std::string inputFile;
  // Checked before a process is created, so a missing input file ends the run early. A setting
  // that expands to nothing means no input file, and a path built from a password variable is
  // shown masked.
  if (!inputFile_.empty()) {
    bool secret = false;
    if (!TryExpandExpression("InputFile", inputFile_, inputFile, false, secret)) return false;
    if (!inputFile.empty() && !IsFile(inputFile)) {
      SendMessage("Input file doesn't exist: " + (secret ? SafeExpandExpression(inputFile_, false) : inputFile),
                  TStatusTag::Error);
      return false;
    }
  }

  std::shared_ptr<IProcess> process;
  try {
    process = NewActionProcess();
    if (environmentVariables_) {
      for (const std::string& line : *environmentVariables_) {
        std::string expanded;
        try {
          expanded = ExpandExpression(line, true);
        } catch (const std::exception& e) {
          SendLogMessage(std::string("Error expanding environment variables : ") + e.what(), TStatusTag::Error);
          return false;
        }
        // Tested on the expanded text, so a variable may supply a whole NAME=value pair. A line
        // that has no "=" after expansion is skipped.
        if (expanded.find('=') != std::string::npos) process->GetEnvironmentVariables().Add(expanded);
      }
    }
    // Called before the parameters are read from the builder, so an override can still change the
    // command line.
    BeforeExecute(builder);
    process->SetExecutable(executable);
    process->SetStartDir(startDir);
    process->SetTerminateEvent(&TerminateEvent());
    // This is the real text with password values in it, as the program needs it. For the log, use
    // GetParametersStrToLog.
    lastCommandLine_ = builder.GetAsString();
    process->SetParams(lastCommandLine_);
    process->SetWaitForCompletion(waitForCompletion_);
    process->SetHideWindow(hideWindow_);
    process->SetInputFile(inputFile);
    process->SetEncoding(outputEncoding_);
  } catch (const std::exception& e) {
    SendMessage(ShownError(e.what(), executable), TStatusTag::Error);
    OnFailure(kPrepareFailed);
    return false;
  }

  // Opened only once preparation has succeeded, so the early returns above have no group to close.
  if (withGroups) {
    StartMessageGroup("Executing external process: " + shownExecutable_, gtMessages, TStatusTag::Information);
  }
  // Stands outside the LogProcessParameters test, so the warnings appear even when parameter
  // logging is off.
  WarnOfCommandLineSecrets();
  if (GetLogProcessParameters()) {
    if (!startDir.empty()) SendMessage("Starting Directory: " + startDir, TStatusTag::Information);
    const std::string parameters = GetParametersStrToLog(builder);
    if (!parameters.empty()) SendMessage("Parameters: " + parameters, TStatusTag::Information);
    if (process->GetImpersonateUser()) {
      SendMessage("Impersonating User: " + process->GetImpersonateUserName(), TStatusTag::Information);
    }
  }
  // RunAndJudge turns exceptions of the run into a false result, so the group opened above is
  // still closed, with an error status.
  const bool result = RunAndJudge(*process, executable, withGroups);
  if (withGroups) EndMessageGroup(result ? TStatusTag::Information : TStatusTag::Error);
  return result;
}

// Live capture logs output as it arrives, the second mode collects all lines and logs them
// afterwards, and the third captures nothing. All three judge the result before OnSuccess or
// OnFailure is called.
bool TKWExecuteAbstractAction::RunAndJudge(IProcess& process, const std::string& executable, bool withGroups) {
  bool result = false;
  bool outputGroupOpen = false;
  auto openOutputGroup = [&] {
    if (!withGroups) return;
    StartMessageGroup("Output from " + shownExecutable_, gtConsole, TStatusTag::Information);
    outputGroupOpen = true;
  };
  // Does nothing when no group is open and clears the flag first, so the exception handler can
  // call it however far the run got.
  auto closeOutputGroup = [&](bool ok) {
    if (!outputGroupOpen) return;
    outputGroupOpen = false;
    EndMessageGroup(ok ? TStatusTag::Information : TStatusTag::Error);
  };
  // The ID is kept only for a program that is left running; one that was waited for has already
  // ended.
  auto rememberProcessID = [&] {
    if (!waitForCompletion_) processID_ = process.GetProcessID();
  };
  try {
    std::string errorText;
    process.SetRedirectStdOut(captureOutput_);
    // Redirecting the error stream takes effect only together with capture; redirectStdErr_ alone
    // changes nothing.
    process.SetRedirectStdErr(captureOutput_ && redirectStdErr_);
    if (captureOutput_ && liveCapture_) {
      // Not owned: the process lives only for this call, and the action outlives it.
      process.SetCallBack(std::shared_ptr<IStdIOCallback>(std::shared_ptr<IStdIOCallback>(), this));
      openOutputGroup();
      try {
        process.Execute();
      } catch (...) {
        // The callback points at this action without owning it, so it is removed on the failure
        // path too before the outer handler reports the error.
        process.SetCallBack(nullptr);
        throw;
      }
      rememberProcessID();
      process.SetCallBack(nullptr);
      // Judged before the group closes, so messages from the check and the script fall inside it
      // and its closing status shows the verdict.
      result = InterpretProcessResult(process, errorText);
      closeOutputGroup(result);
    } else if (captureOutput_) {
      TStringList lines;
      process.ExecuteToOutput(lines);
      rememberProcessID();
      // Called before judging and logging, so an override can take from the output what its
      // InterpretResult needs.
      OnProcessOutput(lines);
      result = InterpretProcessResult(process, errorText);
      openOutputGroup();
      if (lines.Count() > 0) SendMessage(JoinLines(lines), TStatusTag::Information);
      closeOutputGroup(result);
    } else {
      process.Execute();
      rememberProcessID();
      result = InterpretProcessResult(process, errorText);
    }
    if (!errorText.empty()) SendMessage(errorText, TStatusTag::Error);
    const auto exitCode = static_cast<int32_t>(process.GetLastReturn());
    if (result) {
      OnSuccess(exitCode);
    } else {
      OnFailure(exitCode);
    }
  } catch (const std::exception& e) {
    // Also reached when OnSuccess raises, which turns an otherwise successful run into a failed
    // one reported with -999.
    SendMessage(ShownError(e.what(), executable), TStatusTag::Error);
    closeOutputGroup(false);
    OnFailure(kRunFailed);
    result = false;
  }
  return result;
}

// For a program that was waited for, both the clean-exit check and InterpretResult must agree, and
// an unclean exit skips InterpretResult. Without waiting, the timeout and clean-exit checks are
// left out because the program may still be running. The script has the last word in both cases.
bool TKWExecuteAbstractAction::InterpretProcessResult(IProcess& process, std::string& errorText) {
  errorText.clear();
  const auto exitCode = static_cast<int32_t>(process.GetLastReturn());
  bool result;
  if (process.GetWaitForCompletion()) {
    if (GetEnableTimeout() && process.GetTimedOut()) SetTimedOutFlag(true);
    result = CheckProcessCleanExit(process, errorText) && InterpretResult(exitCode);
  } else {
    result = InterpretResult(exitCode);
  }
  return OnInterpretResultScript(result, exitCode);
}

// Lets the user's script overrule the verdict in either direction. A missing or blank script
// leaves it unchanged, and a script that fails to run makes the action fail whatever the program
// returned.
bool TKWExecuteAbstractAction::OnInterpretResultScript(bool result, int32_t /*exitCode*/) {
  std::shared_ptr<IKWActionScript> script = GetScriptByName(kOnInterpretResultScript);
  if (!script || IsBlankText(script->GetScript())) return result;
  std::shared_ptr<IKWActionScriptParams> params = script->GetParams();
  if (auto action = params->GetParamByName("Action")) {
    action->SetValue(ScriptObjectOf(Self()));
  }
  if (auto actionResult = params->GetParamByName("ActionResult")) actionResult->SetValue(TVariant(result));
  TVariant scriptResult;
  if (!ExecuteScript(kOnInterpretResultScript, scriptResult)) {
    bool ranWell = false;
    try {
      // Only chooses the wording of the message below. An empty result, or one that cannot be read
      // as a boolean, counts as not successful, and the method returns false either way.
      ranWell = !scriptResult.IsEmpty() && scriptResult.ToBoolean();
    } catch (const std::exception&) {
      ranWell = false;
    }
    SendMessage(kScriptErrorRule, TStatusTag::Information);
    SendMessage("Error in OnInterpretResult : " + script->GetScriptLanguage(), TStatusTag::Error);
    SendMessage(ranWell ? "This Action did execute successfully however an error occurred in the OnInterpretResult "
                          "script."
                        : "This Action did execute but failed, and an error occurred in the OnInterpretResult Script.",
                TStatusTag::Information);
    SendMessage(kScriptErrorRule, TStatusTag::Information);
    return false;
  }
  auto actionResult = params->GetParamByName("ActionResult");
  // The answer comes from the ActionResult parameter, which holds the incoming verdict unless the
  // script changed it, and not from the script's return value. Without that parameter the verdict
  // stands.
  return actionResult ? actionResult->GetValue().ToBoolean() : result;
}

}  // namespace quillon
