// A stand-in for a project while part of it runs with project objects of its own (a parallel
// branch, a run of selected actions): objects defined during the run stay in the proxy, while
// everything else, and the root project's objects, comes from the root project.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/project.h"

namespace quillon {

// Gives code that holds a proxy a way to the project behind it. IInterface is a virtual base, so a
// class that combines this with other interfaces inheriting it virtually has one shared IInterface
// part.
class IKWProjectProxy : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{10CAD021-9AEC-491A-BB7E-EF71BDE04181}";
  virtual std::shared_ptr<IKWProject> RootProject() = 0;
};

// Made for one run and released with it; never written to a file.
class TProjectProxy : public TSerializableObject,
                      public IGetProjectObjListPriv,
                      public IKWFileSetService,
                      public IKWProjectProxy,
                      public IKWProject {
  QUILLON_CLASS(TProjectProxy, TSerializableObject)

 public:
  // rootProject must not be null: the forwarding methods below call through FProject without a
  // check. Being explicit, the constructor does not let a project pointer turn into a proxy by
  // implicit conversion.
  explicit TProjectProxy(std::shared_ptr<IKWProject> rootProject);
  ~TProjectProxy() override;

  std::shared_ptr<IKWProject> RootProject() override { return FProject; }
  // Hands out the list held here, without merging; code that needs the root's objects as well must
  // ask GetProjectObjectList.
  std::shared_ptr<IKWProjectObjectListPrvIntf> GetProjObjListPriv() override { return FProjObjList; }

  // File sets: positions count in the merged list of GetProjectObjectList. A name the merged
  // list lacks is looked up in the root project, and a position found there is moved past the
  // merged list's length, as the root's own file-set service numbers it.
  std::shared_ptr<IKWFileSetList> GetFileSetList() override;
  std::shared_ptr<IKWFileSet> GetFileSetByName(const std::string& name) override;
  int GetFileSetIndex(const std::string& name) override;
  // An index fits the merged list as it stood when the index was found. Own objects come first
  // there, so with 2 of them the first entry from the root is at 2, and after a third own object
  // it is at 3. Look the index up again rather than keep it across new definitions.
  std::shared_ptr<IKWFileSet> GetFileSetByIndex(int index) override;

  // The proxy's own answers.
  // A new list: the own objects, then the root's whose category and name are not among them.
  std::shared_ptr<IProjectObjectList> GetProjectObjectList() override;
  // This and the next two getters return members of the proxy instead of asking FProject, so code
  // that takes its services from the project it was given works with the ones stored here.
  std::shared_ptr<IProjectObjectService> GetProjectObjectService() override { return FProjectObjectService; }
  std::shared_ptr<IPropertySetService> GetPropertySetService() override { return FPropertySetService; }
  std::shared_ptr<IFileSetService> GetFileSetService() override { return FFileSetService; }
  std::shared_ptr<IKWFileSetService> GetFileSetAPI() override;
  // Counts the references to the proxy itself; forwarding the call would report the owners of a
  // different object.
  int GetMyRefCount() override { return GetRefCount(); }
  // The root's objects, then the own ones.
  void ResetProjectObjects() override;

  // Everything else is the root project's.
  std::string GetName() override { return FProject->GetName(); }
  // Setters in this group write through to the root project. The proxy keeps no copy, so a change
  // made during the run is still there after the proxy is released, and other holders of the root
  // see it too.
  void SetName(const std::string& value) override { FProject->SetName(value); }
  std::string GetFileName() override { return FProject->GetFileName(); }
  void SetFileName(const std::string& value) override { FProject->SetFileName(value); }
  void SetModified(bool value) override { FProject->SetModified(value); }
  bool GetModified() override { return FProject->GetModified(); }
  void SetIsIncluded(bool value) override { FProject->SetIsIncluded(value); }
  bool GetIsIncluded() override { return FProject->GetIsIncluded(); }
  void SetEditPassword(const std::string& value) override { FProject->SetEditPassword(value); }
  std::string GetEditPassword() override { return FProject->GetEditPassword(); }
  std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(const std::string& scriptLanguage) override {
    return FProject->GetProjectGlobalScript(scriptLanguage);
  }
  // The valid indexes are those below the root's GetProjectGlobalScriptCount; the count and the
  // lookup both go to FProject, so they agree.
  std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(int index) override {
    return FProject->GetProjectGlobalScript(index);
  }
  int GetProjectGlobalScriptCount() override { return FProject->GetProjectGlobalScriptCount(); }
  std::vector<std::string> ValidateProjectIDs() override { return FProject->ValidateProjectIDs(); }
  // The collection comes from the root project and is not copied here, so a list added or changed
  // through it is not confined to the run.
  std::shared_ptr<ITargetCollection> GetActionLists() override { return FProject->GetActionLists(); }
  std::shared_ptr<IVariableNameSpace> GetVariables() override { return FProject->GetVariables(); }
  std::shared_ptr<IVariableNameSpace> GetRuntimeDefinedVariables() override {
    return FProject->GetRuntimeDefinedVariables();
  }
  std::string GetProjectAuthor() override { return FProject->GetProjectAuthor(); }
  std::string GetProjectNotes() override { return FProject->GetProjectNotes(); }
  void SetProjectAuthor(const std::string& value) override { FProject->SetProjectAuthor(value); }
  void SetProjectNotes(const std::string& value) override { FProject->SetProjectNotes(value); }
  std::string GetProjectID() override { return FProject->GetProjectID(); }
  void SetProjectID(const std::string& value) override { FProject->SetProjectID(value); }
  // The const covers the proxy's pointer, not the project it points to, which is why a const
  // method can call through FProject freely.
  TCryptoAlgorithm GetCryptoAlgorithm() const override { return FProject->GetCryptoAlgorithm(); }
  void SetCryptoAlgorithm(TCryptoAlgorithm value) override { FProject->SetCryptoAlgorithm(value); }
  void ReloadAllCustomActionsFromPackageDefs() override { FProject->ReloadAllCustomActionsFromPackageDefs(); }
  bool GetProjectHasActions() override { return FProject->GetProjectHasActions(); }
  void ResetBuildStatus() override { FProject->ResetBuildStatus(); }
  // The root validates itself, with its own object list. When the root is a TKWProject, its check
  // for objects that share a variable's name therefore covers the root's objects and not those
  // defined in the proxy.
  std::shared_ptr<IKWActionValidateErrorList> ValidateProject(
      const std::shared_ptr<IKWApplicationInstance>& appInstance) override {
    return FProject->ValidateProject(appInstance);
  }
  // TKWProject validates just the actions handed in and reads no project objects, so the proxy's
  // own objects make no difference to the result.
  std::shared_ptr<IKWActionValidateErrorList> ValidateSelectedActions(
      const std::shared_ptr<IKWApplicationInstance>& appInstance, const std::vector<std::shared_ptr<IKWAction>>& actions,
      bool includeChildren) override {
    return FProject->ValidateSelectedActions(appInstance, actions, includeChildren);
  }
  void ResetLocalVariables() override { FProject->ResetLocalVariables(); }
  // The reference comes from the root project, which the proxy keeps alive through FProject. A
  // caller must not hold on to it longer than it can be sure the root exists.
  IProjectDebuggingInfo& ProjectDebuggingInfo() override { return FProject->ProjectDebuggingInfo(); }
  std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string& originalID) override {
    return FProject->FindActionByOriginalID(originalID);
  }
  // Unlike project objects defined during the run, a variable defined here goes to the root
  // project and is not dropped with the proxy.
  void AddRuntimeDefinedVariable(const std::string& name, TVariableType type, const std::string& formatString,
                                 const std::string& defaultValue, bool makeEnvironment, bool isMacro,
                                 bool isPersistent) override {
    FProject->AddRuntimeDefinedVariable(name, type, formatString, defaultValue, makeEnvironment, isMacro, isPersistent);
  }
  void AddRuntimeDefinedVariable(const std::shared_ptr<IVariable>& variable) override {
    FProject->AddRuntimeDefinedVariable(variable);
  }

  // The ProjectInfo calls from here on go to the root, and in TKWProject on to its FProjectInfo.
  // Proxies over the same root thus share one set of project information, and what one of them
  // stores the others can retrieve.
  void ProjectInfoGetWatchesList(TStringList& list) override { FProject->ProjectInfoGetWatchesList(list); }
  void ProjectInfoSetWatchesList(const TStringList& list) override { FProject->ProjectInfoSetWatchesList(list); }
  void ProjectInfoUpdatePersistentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) override {
    FProject->ProjectInfoUpdatePersistentVariables(nameSpace);
  }
  void ProjectInfoSavePersistentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) override {
    FProject->ProjectInfoSavePersistentVariables(nameSpace);
  }
  void ProjectInfoLoadPersistentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) override {
    FProject->ProjectInfoLoadPersistentVariables(nameSpace);
  }
  void ProjectInfoSetCollapsedNodeStates(const TStringList& list) override {
    FProject->ProjectInfoSetCollapsedNodeStates(list);
  }
  void ProjectInfoGetCollapsedNodeStates(TStringList& list) override { FProject->ProjectInfoGetCollapsedNodeStates(list); }
  void ProjectInfoActionPersistValue(const std::string& actionID, const std::string& name,
                                     const std::string& value) override {
    FProject->ProjectInfoActionPersistValue(actionID, name, value);
  }
  std::string ProjectInfoActionRetrieveValue(const std::string& actionID, const std::string& name) override {
    return FProject->ProjectInfoActionRetrieveValue(actionID, name);
  }
  void ProjectInfoActionClearPersistValues(const std::string& actionID) override {
    FProject->ProjectInfoActionClearPersistValues(actionID);
  }
  void ProjectInfoPropertySetPersistValue(const std::string& propertySet, const std::string& name,
                                          const std::string& value) override {
    FProject->ProjectInfoPropertySetPersistValue(propertySet, name, value);
  }
  std::string ProjectInfoPropertySetRetrieveValue(const std::string& propertySet, const std::string& name) override {
    return FProject->ProjectInfoPropertySetRetrieveValue(propertySet, name);
  }
  void ProjectInfoPropertySetClearValues(const std::string& propertySet) override {
    FProject->ProjectInfoPropertySetClearValues(propertySet);
  }
  bool ProjectInfoPropertySetSectionExists(const std::string& propertySet) override {
    return FProject->ProjectInfoPropertySetSectionExists(propertySet);
  }
  void ProjectInfoPropertySetGetNames(const std::string& propertySet, TStringList& names) override {
    FProject->ProjectInfoPropertySetGetNames(propertySet, names);
  }
  // Author and notes are not parameters: TKWProject adds them from its own fields, so the caller
  // supplies the build results alone.
  void ProjectInfoApplyProjectProperties(double lastBuildStart, double lastBuildRun, bool lastBuildState,
                                         const std::string& lastBuildID) override {
    FProject->ProjectInfoApplyProjectProperties(lastBuildStart, lastBuildRun, lastBuildState, lastBuildID);
  }
  void SaveProjectInfo() override { FProject->SaveProjectInfo(); }
  void LoadProjectInfo(bool attemptUpgrade) override { FProject->LoadProjectInfo(attemptUpgrade); }
  std::string GetProjectInfoFilename() override { return FProject->GetProjectInfoFilename(); }

 private:
  // Shared ownership keeps the root project alive as long as the proxy. It is declared first, so
  // it is destroyed last among these members, after the list and services below have been let go.
  // Keep that order if any of them refers to the root.
  std::shared_ptr<IKWProject> FProject;
  std::shared_ptr<IKWProjectObjectListPrvIntf> FProjObjList;
  std::shared_ptr<IProjectObjectService> FProjectObjectService;
  std::shared_ptr<IPropertySetService> FPropertySetService;
  std::shared_ptr<IFileSetService> FFileSetService;
};

}  // namespace quillon
