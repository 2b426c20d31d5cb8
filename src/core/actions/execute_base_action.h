// The base of every action that runs an external program and judges the result: a fixed run
// (command line, program and folder, environment, output capture, exit-code verdict, an
// OnInterpretResult script that may overrule it) with hooks for the concrete action types.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/actions/multi_exec_action.h"
#include "core/process/process_interfaces.h"

namespace quillon {

class IArgument;
class ICommandLineBuilder;
class TEncoding;
class TStringList;
enum class TQuoted;

// A property's text expanded for the program, and the same text as the log shows it.
struct TToolText {
  std::string Value;
  std::string Shown;
};

// The script that may overrule the verdict on the exit code.
inline constexpr const char* kOnInterpretResultScript = "OnInterpretResult";

class TKWExecuteAbstractAction : public TKWMultiExecAction, public IStdIOCallback {
  QUILLON_ACTION(TKWExecuteAbstractAction, TKWMultiExecAction)

 public:
  TKWExecuteAbstractAction();
  ~TKWExecuteAbstractAction() override;

  std::string GetExtraCmdLineParamsAtStart() const { return extraCmdLineParamsAtStart_; }
  void SetExtraCmdLineParamsAtStart(const std::string& value) { extraCmdLineParamsAtStart_ = value; }
  std::string GetExtraCmdLineParamsAtEnd() const { return extraCmdLineParamsAtEnd_; }
  void SetExtraCmdLineParamsAtEnd(const std::string& value) { extraCmdLineParamsAtEnd_ = value; }
  virtual void SetLogProcessParameters(bool value) { logProcessParameters_ = value; }
  virtual bool GetLogProcessParameters() const { return logProcessParameters_; }
  // name=value lines, expressions allowed, added to the process's environment.
  TStringList* GetEnvironmentVariables() const;
  // Copies a list with lines; an empty list drops the action's own.
  void SetEnvironmentVariables(const TStringList& list);
  bool GetStoreEnvVars() const;

  // State that action types publish under names of their own.
  bool GetWaitForCompletion() const { return waitForCompletion_; }
  void SetWaitForCompletion(bool value) { waitForCompletion_ = value; }
  bool GetHideWindow() const { return hideWindow_; }
  void SetHideWindow(bool value) { hideWindow_ = value; }
  bool GetCaptureOutput() const { return captureOutput_; }
  void SetCaptureOutput(bool value) { captureOutput_ = value; }
  // Output reaches the log while the process runs rather than after it ended.
  bool GetLiveCapture() const { return liveCapture_; }
  void SetLiveCapture(bool value) { liveCapture_ = value; }
  bool GetRedirectStdErr() const { return redirectStdErr_; }
  void SetRedirectStdErr(bool value) { redirectStdErr_ = value; }
  std::string GetInputFile() const { return inputFile_; }
  void SetInputFile(const std::string& value) { inputFile_ = value; }
  // The process started last when not waiting for it; 0 otherwise.
  uint32_t GetProcessID() const { return processID_; }
  void SetProcessID(uint32_t value) { processID_ = value; }
  std::string LastCommandLine() const { return lastCommandLine_; }
  const TEncoding& GetOutputEncoding() const { return *outputEncoding_; }
  // Encodings are process-wide objects; nullptr is ignored.
  void SetOutputEncoding(const TEncoding* encoding);

  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;

  // The verdict on a finished (or left running) process, passed through OnInterpretResult;
  // errorText explains an unclean ending.
  bool InterpretProcessResult(IProcess& process, std::string& errorText);
  // The OnInterpretResult script's verdict, or result when the script is blank.
  bool OnInterpretResultScript(bool result, int32_t exitCode);

  // IStdIOCallback: called on the process's reader threads; they only log.
  bool RequiresSync() override { return false; }
  void OnStdOutData(IProcess& process, const std::string& text) override;
  void OnStdErrData(IProcess& process, const std::string& text) override;

 protected:
  bool Execute() override;

  // ---- Hooks of the run, in the order the run calls them.
  // The parameters as the log shows them: password values masked.
  virtual std::string GetParametersStrToLog(ICommandLineBuilder& builder);
  // Adds the action's own arguments; false stops the action.
  virtual bool GetCommandLine(ICommandLineBuilder& /*builder*/) { return true; }
  // The program to run; may contain expressions.
  virtual std::string GetExecutable() = 0;
  // The program as the log shows it, given the one that runs: its name, with the value of each
  // password its command line holds masked. Asked only when the command line holds one.
  virtual std::string GetExecutableToLog(const std::string& executable);
  virtual std::string GetStartingDir(const std::string& executable);
  virtual bool BeforeGetCommandLine() { return true; }
  virtual bool AfterGetCommandLine() { return true; }
  virtual void BeforeExecute(ICommandLineBuilder& builder);
  virtual bool InterpretResult(int32_t exitCode) { return exitCode == 0; }
  virtual void OnSuccess(int32_t /*exitCode*/) {}
  virtual void OnFailure(int32_t exitCode);
  virtual void OnExeNotFound(const std::string& executable);
  // The collected output when it is not passed on live.
  virtual void OnProcessOutput(TStringList& /*lines*/) {}
  virtual bool LogWithGroups() { return true; }

  // Names variables holding a secret whose values reach the command line; the run warns of
  // each before the program starts.
  void NoteCommandLineSecrets(const std::vector<std::string>& names);

  // Expands a property's text under its caption (required: an empty result fails too); false,
  // logged by the expansion, stops the action. Secrets read on the way are noted for the run.
  bool ExpandToolText(const std::string& caption, const std::string& text, bool required, TToolText& out);
  // Adds an argument whose log form shows the value as it was shown when expanded.
  std::shared_ptr<IArgument> AddToolArgument(ICommandLineBuilder& builder, std::string_view name,
                                             const TToolText& value, TQuoted quoted);

 private:
  void WarnOfCommandLineSecrets();
  // The process layer's error text with the program shown as the log shows it.
  std::string ShownError(const std::string& error, const std::string& executable) const;
  // Expands an extra parameter text and adds it as one unquoted argument; false when the
  // expansion failed (it logged why).
  bool AddExtraParams(const std::string& propertyName, const std::string& text, ICommandLineBuilder& builder);
  // The steps after the program is found: set up the process, run it, judge it.
  bool RunProcess(const std::string& executable, const std::string& startDir, ICommandLineBuilder& builder,
                  bool withGroups);
  bool RunAndJudge(IProcess& process, const std::string& executable, bool withGroups);

  std::string extraCmdLineParamsAtStart_;
  std::string extraCmdLineParamsAtEnd_;
  bool logProcessParameters_ = true;
  mutable std::unique_ptr<TStringList> environmentVariables_;

  bool waitForCompletion_ = true;
  bool hideWindow_ = true;
  bool captureOutput_ = true;
  bool liveCapture_ = true;
  bool redirectStdErr_ = false;
  std::string inputFile_;
  uint32_t processID_ = 0;
  std::string lastCommandLine_;
  const TEncoding* outputEncoding_;
  // Of the current run.
  std::vector<std::string> commandLineSecrets_;
  std::string shownExecutable_;
};

}  // namespace quillon
