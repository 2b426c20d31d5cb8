// The project as every other layer sees it: its settings, action lists, variables, global
// scripts, project objects and side files. Forward declarations only, so variables,
// expressions and actions can include it; the project model implements it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "core/types/crypto_types.h"

namespace quillon {

class IFileSetService;
class IKWAction;
class IKWActionValidateErrorList;
class IKWApplicationInstance;
class IKWFileSetService;
class IKWProjectGlobalScript;
class IProjectDebuggingInfo;
class IProjectObjectList;
class IProjectObjectService;
class IPropertySetService;
class ITargetCollection;
class IVariable;
class IVariableNameSpace;
class TStringList;
enum TVariableType : int;

class IKWProject : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3B12441F-CE26-4D17-AFA7-708570206835}";

  // The project's name, which may carry a folder part.
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& value) = 0;
  // The file the project was loaded from or saved to; empty for a new project.
  virtual std::string GetFileName() = 0;
  // Also tells the project-information side file.
  virtual void SetFileName(const std::string& value) = 0;
  virtual void SetModified(bool value) = 0;
  // The project's own flag, or unsaved changes of either side file.
  virtual bool GetModified() = 0;
  virtual void SetIsIncluded(bool value) = 0;
  virtual bool GetIsIncluded() = 0;
  // The plain edit password; stored enciphered under the algorithm current when it is set.
  virtual void SetEditPassword(const std::string& value) = 0;
  virtual std::string GetEditPassword() = 0;
  // The script of that language (compared without case), made empty on first request.
  virtual std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(const std::string& scriptLanguage) = 0;
  // Raises EListError for an index outside the list.
  virtual std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(int index) = 0;
  virtual int GetProjectGlobalScriptCount() = 0;
  // Makes action-list and object IDs unique; one message per repair, empty when none.
  virtual std::vector<std::string> ValidateProjectIDs() = 0;
  virtual std::shared_ptr<ITargetCollection> GetActionLists() = 0;
  // The project's variable namespace.
  virtual std::shared_ptr<IVariableNameSpace> GetVariables() = 0;
  virtual std::shared_ptr<IProjectObjectService> GetProjectObjectService() = 0;
  virtual std::shared_ptr<IProjectObjectList> GetProjectObjectList() = 0;
  // None when the project has no property-set service.
  virtual std::shared_ptr<IPropertySetService> GetPropertySetService() = 0;
  virtual std::shared_ptr<IFileSetService> GetFileSetService() = 0;
  // The project's file sets; none when the project offers none.
  virtual std::shared_ptr<IKWFileSetService> GetFileSetAPI() = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetRuntimeDefinedVariables() = 0;
  virtual std::string GetProjectAuthor() = 0;
  virtual std::string GetProjectNotes() = 0;
  virtual void SetProjectAuthor(const std::string& value) = 0;
  virtual void SetProjectNotes(const std::string& value) = 0;
  virtual std::string GetProjectID() = 0;
  // An empty ID is ignored.
  virtual void SetProjectID(const std::string& value) = 0;
  // The algorithm the project's protected strings are enciphered with.
  virtual TCryptoAlgorithm GetCryptoAlgorithm() const = 0;
  // Values already enciphered are not converted.
  virtual void SetCryptoAlgorithm(TCryptoAlgorithm value) = 0;
  virtual void ReloadAllCustomActionsFromPackageDefs() = 0;
  virtual bool GetProjectHasActions() = 0;
  virtual void ResetBuildStatus() = 0;
  virtual int GetMyRefCount() = 0;
  virtual std::shared_ptr<IKWActionValidateErrorList> ValidateProject(
      const std::shared_ptr<IKWApplicationInstance>& appInstance) = 0;
  virtual std::shared_ptr<IKWActionValidateErrorList> ValidateSelectedActions(
      const std::shared_ptr<IKWApplicationInstance>& appInstance,
      const std::vector<std::shared_ptr<IKWAction>>& actions, bool includeChildren) = 0;
  virtual void ResetProjectObjects() = 0;
  virtual void ResetLocalVariables() = 0;
  // Made for the file name of the first call; the project owns it.
  virtual IProjectDebuggingInfo& ProjectDebuggingInfo() = 0;
  // None when no action list has it.
  virtual std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string& originalID) = 0;
  // Only an included project takes runtime-defined variables by name; others raise.
  virtual void AddRuntimeDefinedVariable(const std::string& name, TVariableType type, const std::string& formatString,
                                         const std::string& defaultValue, bool makeEnvironment, bool isMacro,
                                         bool isPersistent) = 0;
  virtual void AddRuntimeDefinedVariable(const std::shared_ptr<IVariable>& variable) = 0;

  // The project-information side file.
  virtual void ProjectInfoGetWatchesList(TStringList& list) = 0;
  virtual void ProjectInfoSetWatchesList(const TStringList& list) = 0;
  virtual void ProjectInfoUpdatePersistentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) = 0;
  virtual void ProjectInfoSavePersistentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) = 0;
  virtual void ProjectInfoLoadPersistentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) = 0;
  virtual void ProjectInfoSetCollapsedNodeStates(const TStringList& list) = 0;
  virtual void ProjectInfoGetCollapsedNodeStates(TStringList& list) = 0;
  // Values that actions keep in the project outside themselves, keyed by (action ID, name).
  virtual void ProjectInfoActionPersistValue(const std::string& actionID, const std::string& name,
                                             const std::string& value) = 0;
  // Empty when nothing is stored under the key.
  virtual std::string ProjectInfoActionRetrieveValue(const std::string& actionID, const std::string& name) = 0;
  virtual void ProjectInfoActionClearPersistValues(const std::string& actionID) = 0;
  virtual void ProjectInfoPropertySetPersistValue(const std::string& propertySet, const std::string& name,
                                                  const std::string& value) = 0;
  virtual std::string ProjectInfoPropertySetRetrieveValue(const std::string& propertySet,
                                                          const std::string& name) = 0;
  virtual void ProjectInfoPropertySetClearValues(const std::string& propertySet) = 0;
  virtual bool ProjectInfoPropertySetSectionExists(const std::string& propertySet) = 0;
  virtual void ProjectInfoPropertySetGetNames(const std::string& propertySet, TStringList& names) = 0;
  // Date-times count days since 1899-12-30.
  virtual void ProjectInfoApplyProjectProperties(double lastBuildStart, double lastBuildRun, bool lastBuildState,
                                                 const std::string& lastBuildID) = 0;
  virtual void SaveProjectInfo() = 0;
  virtual void LoadProjectInfo(bool attemptUpgrade) = 0;
  virtual std::string GetProjectInfoFilename() = 0;
};

}  // namespace quillon
