// The two program-running action types of the file package: Execute Program runs a program
// file with a parameter text, Run DOS Command runs a command text through the interpreter.
// Both judge the exit code with a comparator and choose the code page of the output.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/actions/execute_base_action.h"
#include "core/base/reflection/enum_info.h"

namespace quillon {

// Stored by member name: the exit code (left) compared with the value to check (right).
QUILLON_ENUM(TKWRunReturnCodeComparator, rcLessThan, rcLessThanEqualTo, rcEqualTo, rcNotEqual,
             rcGreaterThanEqualTo, rcGreaterThan)

// The whole behaviour of Execute Program; the registered types only name themselves.
class TCustomRunProgramAction : public TKWExecuteAbstractAction {
  QUILLON_ACTION(TCustomRunProgramAction, TKWExecuteAbstractAction)

 public:
  // What ReturnCode reads between building the command line and receiving the result.
  static constexpr uint32_t kReturnCodePending = 2147483647;

  TCustomRunProgramAction();

  static std::string GetActionName() { return "Execute Program"; }

  std::string GetProgramName() const { return programName_; }
  void SetProgramName(const std::string& value) { programName_ = value; }
  std::string GetParams() const { return params_; }
  virtual void SetParams(const std::string& value) { params_ = value; }
  std::string GetStartInDir() const { return startInDir_; }
  void SetStartInDir(const std::string& value) { startInDir_ = value; }
  uint32_t GetReturnCode() const { return returnCode_.load(); }
  uint32_t GetReturnCodeToCheck() const { return returnCodeToCheck_; }
  void SetReturnCodeToCheck(uint32_t value) { returnCodeToCheck_ = value; }
  TKWRunReturnCodeComparator GetReturnCodeComparator() const { return comparator_; }
  void SetReturnCodeComparator(TKWRunReturnCodeComparator value) { comparator_ = value; }
  bool GetEnableReturnCodeCheck() const { return enableReturnCodeCheck_; }
  void SetEnableReturnCodeCheck(bool value) { enableReturnCodeCheck_ = value; }
  bool GetEnableLiveCapture() const { return enableLiveCapture_; }
  void SetEnableLiveCapture(bool value) { enableLiveCapture_ = value; }
  int32_t GetOutputCodePage() const { return outputCodePage_; }
  void SetOutputCodePage(int32_t value) { outputCodePage_ = value; }
  // The older form of the check: "succeeds up to this code".
  uint32_t GetSuccessRC() const { return returnCodeToCheck_; }
  void SetSuccessRC(uint32_t value);

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\RunProgram.html"; }
  int32_t GetHelpTopicID() override { return 511; }

  // Whether the exit code passes the check as configured (both taken unsigned).
  bool ReturnCodePasses(uint32_t exitCode) const;

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetExecutableToLog(const std::string& executable) override;
  std::string GetStartingDir(const std::string& executable) override;
  void BeforeExecute(ICommandLineBuilder& builder) override;
  bool InterpretResult(int32_t exitCode) override;
  // The base's failure line would repeat what InterpretResult logged.
  void OnFailure(int32_t /*exitCode*/) override {}

  // The parameter text, expanded (raising) and trimmed.
  virtual std::string GetCommandLineParams();
  // The same text with each password variable's value masked, for the log.
  virtual std::string GetCommandLineParamsToLog();
  // The arguments before the parameter text.
  virtual void AddLeadingArguments(ICommandLineBuilder& /*builder*/) {}
  // The parameter text as the process layer receives it, which splits it into arguments.
  virtual std::string ParamsAsArguments(const std::string& params) { return params; }

 private:
  std::string programName_;
  std::string params_;
  std::string startInDir_;
  // Read by the editor's thread while the run thread writes it.
  std::atomic<uint32_t> returnCode_{0};
  uint32_t returnCodeToCheck_ = 0;
  TKWRunReturnCodeComparator comparator_ = rcEqualTo;
  bool enableReturnCodeCheck_ = true;
  bool enableLiveCapture_ = true;
  int32_t outputCodePage_ = 1;
};

class TRunProgramAction : public TCustomRunProgramAction {
  QUILLON_ACTION(TRunProgramAction, TCustomRunProgramAction)

 public:
  static std::string GetActionKeywords() { return "Run Launch Application Executable"; }
};

// The command-interpreter variant: the interpreter ("/bin/sh"), "-c" and the command text.
class TCustomRunDosCMDAction : public TCustomRunProgramAction {
  QUILLON_ACTION(TCustomRunDosCMDAction, TCustomRunProgramAction)

 public:
  static std::string GetActionName() { return "Run DOS Command / Batch File"; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;
  void GetPropertyAlias(TStringList& list) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\RunDosCommand.html"; }
  int32_t GetHelpTopicID() override { return 512; }
  void SetParams(const std::string& value) override { TCustomRunProgramAction::SetParams(value); }

 protected:
  std::string GetExecutable() override;
  // The interpreter, named as the base names any program: it has no program name of its own.
  std::string GetExecutableToLog(const std::string& executable) override {
    return TKWExecuteAbstractAction::GetExecutableToLog(executable);
  }
  std::string GetCommandLineParams() override;
  std::string GetCommandLineParamsToLog() override;
  // The interpreter runs the command text given after "-c" (where cmd.exe had "/c").
  void AddLeadingArguments(ICommandLineBuilder& builder) override;
  // The whole command text is one argument of the interpreter.
  std::string ParamsAsArguments(const std::string& params) override;

 private:
  // The text in double quotes when it names an existing batch file and nothing else.
  std::string QuoteBatchFile(const std::string& text) const;
};

class TRunDosCMDAction : public TCustomRunDosCMDAction {
  QUILLON_ACTION(TRunDosCMDAction, TCustomRunDosCMDAction)

 public:
  // The command as a stored property of its own; the same text as Params.
  std::string GetCommand() const { return GetParams(); }
  void SetCommand(const std::string& value) {
    if (value != GetParams()) SetParams(value);
  }
};

}  // namespace quillon
