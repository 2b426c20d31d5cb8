// SandCastle - XslTransform: applies transform files in order to an input file, with named
// arguments passed to the transforms as written, into an output file.
#pragma once

#include <string>

#include "core/actions/execute_base_action.h"
#include "core/base/string_list.h"

namespace quillon {

// The file names and transform lines are stored as entered and expanded when the run is prepared,
// so they can refer to values known only then.
class TKWSandCastleXslTransformAction : public TKWExecuteAbstractAction {
  QUILLON_ACTION(TKWSandCastleXslTransformAction, TKWExecuteAbstractAction)

 public:
  static std::string GetActionName() { return "SandCastle - XslTransform"; }

  // Refers to the action's own list, so the result must not outlive the action; SetArguments
  // replaces the contents.
  const TStringList& GetArguments() const { return arguments_; }
  void SetArguments(const TStringList& value) { arguments_.Assign(value); }
  std::string GetInputFile() const { return inputFile_; }
  void SetInputFile(const std::string& value) { inputFile_ = value; }
  std::string GetOutputFile() const { return outputFile_; }
  void SetOutputFile(const std::string& value) { outputFile_ = value; }
  const TStringList& GetTransformFiles() const { return transformFiles_; }
  void SetTransformFiles(const TStringList& value) { transformFiles_.Assign(value); }

  std::string GetFormattedDescription() override { return InternalGetActionName() + " [ " + inputFile_ + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\Sandcastle-XslTransform.html"; }
  int32_t GetHelpTopicID() override { return 7510; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  // Ignores the executable it is given and uses the folder of the input file.
  std::string GetStartingDir(const std::string& executable) override;

 private:
  // One argument a line, each passed under its own /arg; empty lines are left out.
  TStringList arguments_;
  // Passed without a name, and also the source of the starting directory.
  std::string inputFile_;
  std::string outputFile_;
  // Applied from the first line to the last; Validate requires at least one line.
  TStringList transformFiles_;
};

}  // namespace quillon
