// SandCastle - MRefBuilder: reflection data from assemblies, named one a line or taken from a
// project file set, with their dependencies, into one output file.
#pragma once

#include <string>

#include "core/actions/execute_base_action.h"
#include "core/base/string_list.h"

namespace quillon {

// Inputs and dependencies each have a flag, a file set name and a typed list. The flag picks the
// source; the other one keeps its value but has no effect, so a user can switch back without
// retyping.
class TKWSandCastleMRefBuilderAction : public TKWExecuteAbstractAction {
  QUILLON_ACTION(TKWSandCastleMRefBuilderAction, TKWExecuteAbstractAction)

 public:
  static std::string GetActionName() { return "SandCastle - MRefBuilder"; }

  bool GetUseInputFileSet() const { return useInputFileSet_; }
  void SetUseInputFileSet(bool value) { useInputFileSet_ = value; }
  std::string GetInputFileSetName() const { return inputFileSetName_; }
  void SetInputFileSetName(const std::string& value) { inputFileSetName_ = value; }
  // Returns the action's own list by reference, so the result must not be kept beyond the life of
  // the action.
  const TStringList& GetAssemblies() const { return assemblies_; }
  // Replaces the contents of the list; earlier lines are not merged with the new ones.
  void SetAssemblies(const TStringList& value) { assemblies_.Assign(value); }
  std::string GetOutputFile() const { return outputFile_; }
  void SetOutputFile(const std::string& value) { outputFile_ = value; }
  const TStringList& GetDependencyAssemblies() const { return dependencyAssemblies_; }
  void SetDependencyAssemblies(const TStringList& value) { dependencyAssemblies_.Assign(value); }
  bool GetUseDependencyFileSet() const { return useDependencyFileSet_; }
  void SetUseDependencyFileSet(bool value) { useDependencyFileSet_ = value; }
  std::string GetDependencyFileSetName() const { return dependencyFileSetName_; }
  void SetDependencyFileSetName(const std::string& value) { dependencyFileSetName_ = value; }
  bool GetIncludeInternal() const { return includeInternal_; }
  void SetIncludeInternal(bool value) { includeInternal_ = value; }
  bool GetIncludeNamespace() const { return includeNamespace_; }
  void SetIncludeNamespace(bool value) { includeNamespace_ = value; }

  std::string GetFormattedDescription() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() override { return "Plugins\\SandCastle-MRefBuilder.html"; }
  int32_t GetHelpTopicID() override { return 7520; }

 protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  // Ignores the executable it is given; the folder comes from the output file.
  std::string GetStartingDir(const std::string& executable) override;

 private:
  // The files of a file set or of the list, each an argument after the name (none for the inputs).
  void AddFiles(ICommandLineBuilder& builder, const std::string& name, bool useFileSet, const std::string& fileSet,
                const TStringList& lines, const std::string& caption);

  // When true, assemblies_ is ignored and inputFileSetName_ must not be empty.
  bool useInputFileSet_ = false;
  std::string inputFileSetName_;
  // One assembly a line, stored unexpanded; the lines become arguments without a name.
  TStringList assemblies_;
  // Gives both the /out argument and, through its folder, the starting directory.
  std::string outputFile_;
  // One dependency a line, each written as its own /dep argument; the list may be empty.
  TStringList dependencyAssemblies_;
  // Independent of useInputFileSet_: inputs may be typed while dependencies come from a file set,
  // or the reverse.
  bool useDependencyFileSet_ = false;
  std::string dependencyFileSetName_;
  // Chooses between /internal+ and /internal- on the command line.
  bool includeInternal_ = false;
  bool includeNamespace_ = true;
};

}  // namespace quillon
