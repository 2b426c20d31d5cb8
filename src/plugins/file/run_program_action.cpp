#include "plugins/file/run_program_action.h"

#include <filesystem>
#include <string_view>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/process/command_line_builder.h"
#include "platform/command_line_split.h"
#include "core/utils/encodings.h"

namespace quillon {

namespace {

// What Windows answers for a process that is still running.
constexpr uint32_t kStillActive = 259;
constexpr uint32_t kTerminatedByUser = 999;

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

bool IsDelimiter(char c) { return c == '/' || c == '\\'; }

// Everything from the last dot after the last path delimiter; empty without one.
std::string ExtensionOf(const std::string& text) {
  for (std::size_t i = text.size(); i > 0; --i) {
    const char c = text[i - 1];
    if (c == '.') return text.substr(i - 1);
    if (IsDelimiter(c)) break;
  }
  return {};
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The properties both registered types publish, around the one Execute Program adds first
// and the one Run DOS Command adds last; each type lists them in its own stored order.
template <class C>
void Params(TClassBuilder<C>& c) {
  c.Property("Params", &C::GetParams, [](C& a, const std::string& v) { a.SetParams(v); });
}
template <class C>
void StartInDir(TClassBuilder<C>& c) {
  c.Property("StartInDir", &C::GetStartInDir, &C::SetStartInDir);
}
template <class C>
void ProcessFlags(TClassBuilder<C>& c) {
  c.Property("LogOutput", &C::GetCaptureOutput, &C::SetCaptureOutput).Default(true);
  c.Property("WaitForCompletion", &C::GetWaitForCompletion, &C::SetWaitForCompletion).Default(true);
  c.Property("HideWindow", &C::GetHideWindow, &C::SetHideWindow).Default(true);
  c.Property("SuccessRC", &C::GetSuccessRC, &C::SetSuccessRC).Stored(false);
  c.Property("ReturnCode", &C::GetReturnCode).Stored(false);
  c.Property("RedirectStdErr", &C::GetRedirectStdErr, &C::SetRedirectStdErr).Default(true);
  c.Property("EnableLiveCapture", &C::GetEnableLiveCapture, &C::SetEnableLiveCapture).Default(true);
  c.Property("CaptureOutput", &C::GetCaptureOutput, &C::SetCaptureOutput).Default(true);
  c.Property("InputFile", &C::GetInputFile, &C::SetInputFile);
}
template <class C>
void OutputCodePage(TClassBuilder<C>& c) {
  c.Property("OutputCodePage", &C::GetOutputCodePage, &C::SetOutputCodePage).Default(1);
}
template <class C>
void ReturnCodeCheck(TClassBuilder<C>& c) {
  c.Property("EnableReturnCodeCheck", &C::GetEnableReturnCodeCheck, &C::SetEnableReturnCodeCheck).Default(true);
  c.Property("ReturnCodeToCheck", &C::GetReturnCodeToCheck, &C::SetReturnCodeToCheck).Default(0);
  c.Property("ReturnCodeComparator", &C::GetReturnCodeComparator, &C::SetReturnCodeComparator)
      .Default(rcEqualTo);
}
template <class C>
void ProcessID(TClassBuilder<C>& c) {
  c.Property("ProcessID", &C::GetProcessID).Stored(false);
}

}  // namespace

QUILLON_IMPLEMENT_CLASS(TCustomRunProgramAction) {}

QUILLON_IMPLEMENT_CLASS(TRunProgramAction) {
  ActionSummary(c, "Starts a program with parameters, without a shell, waits for it, logs its output and checks its "
                   "exit code.");
  c.Property("ProgramName", &TRunProgramAction::GetProgramName, &TRunProgramAction::SetProgramName);
  Params(c);
  StartInDir(c);
  ProcessFlags(c);
  OutputCodePage(c);
  ReturnCodeCheck(c);
  ProcessID(c);
}

QUILLON_IMPLEMENT_CLASS(TCustomRunDosCMDAction) {}

QUILLON_IMPLEMENT_CLASS(TRunDosCMDAction) {
  ActionSummary(c, "Runs a command line through the command interpreter (/bin/sh -c), logs its output and checks its "
                   "exit code.");
  Params(c);
  StartInDir(c);
  ProcessFlags(c);
  ProcessID(c);
  ReturnCodeCheck(c);
  OutputCodePage(c);
  c.Property("Command", &TRunDosCMDAction::GetCommand, &TRunDosCMDAction::SetCommand);
}

// ---- Execute Program.

TCustomRunProgramAction::TCustomRunProgramAction() {
  SetRedirectStdErr(true);
  SetEnableTimeout(false);
  SetTimeoutLength(0);
}

void TCustomRunProgramAction::SetSuccessRC(uint32_t value) {
  returnCodeToCheck_ = value;
  comparator_ = rcLessThanEqualTo;
  enableReturnCodeCheck_ = true;
}

std::string TCustomRunProgramAction::GetFormattedDescription() {
  return InternalGetActionName() + " [ " + programName_ + " ]";
}

bool TCustomRunProgramAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!programName_.empty()) return true;
  error->AddError("Program", "The program to execute has not been set", nullptr);
  return false;
}

void TCustomRunProgramAction::GetHiddenProperties(TStringList& list) {
  TKWExecuteAbstractAction::GetHiddenProperties(list);
  list.Add("ReturnCode");
  list.Add("CaptureOutput");
  list.Add("SuccessRC");
}

void TCustomRunProgramAction::GetPropertyHelp(TStringList& list) {
  TKWExecuteAbstractAction::GetPropertyHelp(list);
  list.Add("ProgramName=The program file to execute");
  list.Add("Params=Parameters passed to the program");
  list.Add("StartInDir=The directory the program starts in");
  list.Add("LogOutput=Capture Output and send to action log. (Wait For Completion must be enabled for this option "
           "to work.)");
  list.Add("HideWindow=Hide the program's window");
  list.Add("WaitForCompletion=Wait for the program to finish before the next action runs");
  list.Add("EnableReturnCodeCheck=Compare the program's exit code to decide whether the action succeeded");
  list.Add("EnableLiveCapture=Log the program's output line by line while it runs");
}

void TCustomRunProgramAction::GetPropertyAlias(TStringList& list) {
  TKWExecuteAbstractAction::GetPropertyAlias(list);
  static const char* const kAliases[] = {
      "[Program]",
      "ProgramName=Program File",
      "Params=Parameters",
      "StartInDir=Start In Directory",
      "WaitForCompletion=Wait For Completion",
      "LogOutput=Log Output",
      "EnableLiveCapture=Live Output Capture",
      "HideWindow=Hide Window",
      "[Return Code]",
      "EnableReturnCodeCheck=Check Return Code",
      "ReturnCodeToCheck=Value",
      "ReturnCodeComparator=Comparator",
  };
  for (const char* line : kAliases) list.Add(line);
}

bool TCustomRunProgramAction::ReturnCodePasses(uint32_t exitCode) const {
  if (!enableReturnCodeCheck_) return true;
  switch (comparator_) {
    case rcLessThan: return exitCode < returnCodeToCheck_;
    case rcLessThanEqualTo: return exitCode <= returnCodeToCheck_;
    case rcEqualTo: return exitCode == returnCodeToCheck_;
    case rcNotEqual: return exitCode != returnCodeToCheck_;
    case rcGreaterThanEqualTo: return exitCode >= returnCodeToCheck_;
    case rcGreaterThan: return exitCode > returnCodeToCheck_;
  }
  return false;
}

std::string TCustomRunProgramAction::GetCommandLineParams() {
  std::vector<std::string> secretNames;
  std::string params = Trimmed(ExpandExpressionNamingSecrets(params_, true, secretNames));
  NoteCommandLineSecrets(secretNames);
  return params;
}

std::string TCustomRunProgramAction::GetCommandLineParamsToLog() {
  return Trimmed(SafeExpandExpression(params_, false));
}

bool TCustomRunProgramAction::GetCommandLine(ICommandLineBuilder& builder) {
  AddLeadingArguments(builder);
  if (!GetWaitForCompletion() && GetCaptureOutput()) {
    SendMessage("WARNING: To Capture Output you must enable Wait For Completion. No output will be captured.",
                TStatusTag::Warning);
  }
  returnCode_ = kReturnCodePending;
  std::string params;
  try {
    params = GetCommandLineParams();
    ExpandExpression(startInDir_, true);
  } catch (const std::exception& e) {
    SendMessage("Unable to Execute Program  : " + GetFormattedDescription(), TStatusTag::Error);
    SendMessage(std::string("--> ") + e.what(), TStatusTag::Error);
    return false;
  }
  if (params.empty()) return true;
  // Taken as written: the process layer splits it, without a shell.
  const std::string arguments = ParamsAsArguments(params);
  auto argument = builder.AddArgument(arguments, "", TQuoted::qtNone);
  if (GetLogProcessParameters()) {
    const std::string shown = GetCommandLineParamsToLog();
    if (shown != arguments) argument->GetImplementation()->SetLogName(shown);
  }
  return true;
}

namespace {

std::string WithoutQuotes(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

std::string TCustomRunProgramAction::GetExecutable() {
  std::string executable;
  std::vector<std::string> secretNames;
  if (!TryExpandExpressionNamingSecrets("Program Name", programName_, executable, true, secretNames)) return {};
  NoteCommandLineSecrets(secretNames);
  return WithoutQuotes(executable);
}

std::string TCustomRunProgramAction::GetExecutableToLog(const std::string& /*executable*/) {
  return WithoutQuotes(SafeExpandExpression(programName_, false));
}

std::string TCustomRunProgramAction::GetStartingDir(const std::string& /*executable*/) {
  std::string dir;
  if (!TryExpandExpression("Start In Directory", startInDir_, dir, false)) return {};
  return dir;
}

void TCustomRunProgramAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWExecuteAbstractAction::BeforeExecute(builder);
  SetLiveCapture(enableLiveCapture_);
  SetOutputEncoding(&TEncoding::FromCodePage(outputCodePage_));
}

bool TCustomRunProgramAction::InterpretResult(int32_t exitCode) {
  const auto code = static_cast<uint32_t>(exitCode);
  returnCode_ = code;
  if (!GetWaitForCompletion()) {
    if (code == kStillActive) {
      SendMessage("Program started.", TStatusTag::Information);
      return true;
    }
    SendMessage("Program execution failed with error code " + std::to_string(code), TStatusTag::Error);
    return false;
  }
  const bool result = OnInterpretResultScript(ReturnCodePasses(code), exitCode);
  if (result && GetCaptureOutput() && enableReturnCodeCheck_) return result;
  const TStatusTag tag = !result ? TStatusTag::Error
                                 : (enableReturnCodeCheck_ ? TStatusTag::Success : TStatusTag::Information);
  SendMessage("Program returned code  : " + std::to_string(code), tag);
  if (code == kTerminatedByUser && !(GetEnableTimeout() && GetTimedOut())) {
    SendMessage("Terminated by user", TStatusTag::Error);
  }
  return result;
}

// ---- Run DOS Command.

std::string TCustomRunDosCMDAction::GetFormattedDescription() {
  return InternalGetActionName() + " [ " + GetParams() + " ]";
}

bool TCustomRunDosCMDAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!GetParams().empty()) return true;
  error->AddError("DOS Command", "The DOS command has not been set", nullptr);
  return false;
}

void TCustomRunDosCMDAction::GetHiddenProperties(TStringList& list) {
  TCustomRunProgramAction::GetHiddenProperties(list);
  list.Add("ProgramName");
  list.Add("Params");
  list.Add("SuccessRC");
}

void TCustomRunDosCMDAction::GetPropertyHelp(TStringList& list) {
  TCustomRunProgramAction::GetPropertyHelp(list);
  list.Add("Command=DOS Command to execute");
  list.Add("SuccessRC=Minimum return code to be considered a successfull execution");
}

void TCustomRunDosCMDAction::GetPropertyAlias(TStringList& list) {
  TCustomRunProgramAction::GetPropertyAlias(list);
  static const char* const kAliases[] = {
      "[Dos Command]",
      "StartInDir=Start In Directory",
      "LogOutput=Capture Output",
      "HideWindow=Hide Window",
      "WaitForCompletion=Wait For Completion",
      "EnableLiveCapture=Live Output Capture",
      "Command=DOS Command or batch file to run (including parameters)",
  };
  for (const char* line : kAliases) list.Add(line);
}

void TCustomRunDosCMDAction::AddLeadingArguments(ICommandLineBuilder& builder) {
  builder.AddArgument("-c", "", TQuoted::qtNone);
}

std::string TCustomRunDosCMDAction::ParamsAsArguments(const std::string& params) {
  return QuoteCommandLineArgument(params);
}

std::string TCustomRunDosCMDAction::GetExecutable() { return ExpandExpression("%DOSCMD%", true); }

std::string TCustomRunDosCMDAction::GetCommandLineParams() {
  return QuoteBatchFile(TCustomRunProgramAction::GetCommandLineParams());
}

std::string TCustomRunDosCMDAction::GetCommandLineParamsToLog() {
  return QuoteBatchFile(TCustomRunProgramAction::GetCommandLineParamsToLog());
}

std::string TCustomRunDosCMDAction::QuoteBatchFile(const std::string& text) const {
  if (ExtensionOf(text) != ".bat") return text;
  if (text.find_first_of("\"'") != std::string::npos) return text;
  std::string inDir = GetStartInDir();
  if (!inDir.empty() && !IsDelimiter(inDir.back())) inDir += '/';
  if (!FileExists(text) && !FileExists(inDir + text)) return text;
  return "\"" + text + "\"";
}

}  // namespace quillon
