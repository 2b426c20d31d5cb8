// Include Project: loads another project file into a second application instance under the
// running one, hands it parameters and variables, runs its start list (or a named one) nested
// on the same stepper, and copies results, counters and shared variables back.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/actions/action_interfaces.h"
#include "core/actions/base_action.h"
#include "core/base/string_list.h"

namespace quillon {

class IKWApplicationInstance;
class IProjectParameterCollection;
class ITargetDependencyRunner;
class ITargetParamValueList;
class IVariableNameSpace;

// The host's mode flags, read before the run and handed to the included project.
struct TProjectMergeVariableValues {
  bool IsConsole = false;
  bool IsAutoBuild = false;
  bool IsInteractiveBuild = false;
};

class TCustomIncludeProjectAction : public TKWAction,
                                    public IKWIncludeProjectAction,
                                    public IActionSearchInternals,
                                    public IActionRenameVariableReferences {
  QUILLON_ACTION(TCustomIncludeProjectAction, TKWAction)

 public:
  TCustomIncludeProjectAction();
  ~TCustomIncludeProjectAction() override;

  TKWActionType GetActionType() override { return atIncludeProjectAction; }
  bool CanRunUnderAsync() override { return true; }
  std::string GetFormattedDescription() override;
  void GetPropertyAlias(TStringList& list) override;
  void GetPropertyHelp(TStringList& list) override;

  std::string ProjectFile;
  bool ShareHostVariableNameSpace = true;
  std::string RunActionList;
  bool FailIfUndefinedVars = false;
  bool LogParameters = false;
  // Older projects stored the parameters as name=value lines; read, never written.
  TStringList Parameters;

  std::shared_ptr<IProjectParameterCollection> GetParams() const { return params_; }
  // A line with "=" adds a parameter; a line without replaces the value of the one added last.
  void SetParameters(const TStringList& lines);
  // Renames parameters, references in values (%old%, $(old)) and output variables.
  void RenameVariableReference(const TStringList& lines) override;

  // IActionSearchInternals: the parameters' values, under the path "Parameter.Value".
  void DoInternalSearch(const TSearchTestStringFunc& test, const TSearchRegisterResultProc& report) override;
  void DoInternalReplace(const std::string& propertyPath, const std::string& searchText,
                         const std::string& replacement, bool ignoreCase) override;

  // IKWIncludeProjectAction
  std::string GetProjectFileName() override;

  // The last failed run's errors when there are any, else the inherited ones.
  std::string GetErrors() const override;
  std::string GetErrorActionDescription() override;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override;

  void StopSignalled() override;
  void TerminateAction() override;

 protected:
  bool Execute() override;

 private:
  class TRun;
  friend class TRun;

  void InternalSync(const std::function<void()>& method) { Synchronize(method); }
  // Sorts the parameters: those the named list declares go to its parameter values, the
  // others to the variables to set. False when any parameter could not be expanded.
  bool GetIncludedProjectParameters(const std::shared_ptr<IKWApplicationInstance>& included,
                                    const std::shared_ptr<ITargetParamValueList>& paramValues,
                                    const std::shared_ptr<IProjectParameterCollection>& variables);
  bool SetParameterVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace,
                             const std::shared_ptr<IProjectParameterCollection>& variables);
  bool UpdateOutputVariables(const std::shared_ptr<IVariableNameSpace>& listParameters);

  std::shared_ptr<IProjectParameterCollection> params_;
  std::mutex lock_;
  std::shared_ptr<ITargetDependencyRunner> runner_;  // guarded by lock_, only during a run
  std::string errors_;
  std::string errorActionDescription_;
  // Of the current run: the included project's variables whose values read a secret.
  std::vector<std::string> secretVariables_;
};

class TIncludeProjectAction : public TCustomIncludeProjectAction {
  QUILLON_ACTION(TIncludeProjectAction, TCustomIncludeProjectAction)

 public:
  static std::string GetActionName() { return "Include Project"; }
  static std::string GetActionKeywords() { return "Run Call Tessera"; }
  int32_t GetHelpTopicID() override { return 501; }
  std::string GetQuickHelpFilename() override { return "IncludeKWProject.html"; }
};

// The action type under "Flow Control" and the parameter classes under their stored names.
void RegisterIncludeProjectAction();

}  // namespace quillon
