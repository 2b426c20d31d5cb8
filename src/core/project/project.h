// A project in memory and the root of everything a project file holds: its action lists,
// variables, global scripts, project objects, settings and both side files.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/contracts/project_interface.h"
#include "core/serialization/serializable_object.h"
#include "core/variables/filesets/fileset_interfaces.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

// Declaring these three is enough here, because the project holds them through smart pointers
// alone. Code that uses TKWProjectInfo or TProjectDebuggingInfo directly has to include their own
// headers.
class IKWProjectObjectListPrvIntf;
class TKWProjectInfo;
class TProjectDebuggingInfo;

// The project-object list behind a project, for the code that manages it.
class IGetProjectObjListPriv : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{F4703A02-BFBB-42E2-80DF-F41161A2B066}";
  virtual std::shared_ptr<IKWProjectObjectListPrvIntf> GetProjObjListPriv() = 0;
};

// Serialization name "project". Make one with New() (or through the service container, or a
// reader): the action lists and variables are bound to the project once it is shared.
class TKWProject : public TSerializableObject,
                   public IGetProjectObjListPriv,
                   public IKWFileSetService,
                   public IKWProject,
                   public IVariablesProject {
  QUILLON_CLASS(TKWProject, TSerializableObject)

 public:
  // Cannot bind the action lists and variables itself, since no shared_ptr owns the object during
  // construction. That is left to Bind().
  TKWProject();
  // Keep the body in a source file that includes the headers of TKWProjectInfo and
  // TProjectDebuggingInfo. An inline one here would make the unique_ptr members delete types that
  // this header only declares.
  ~TKWProject() override;
  // A new project, bound and reset: one main list "Default", modified.
  static std::shared_ptr<TKWProject> New();

  // Serialization.
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override;

  // Hands out the project's own list, not a copy, and does so without Bind().
  std::shared_ptr<IKWProjectObjectListPrvIntf> GetProjObjListPriv() override { return FProjObjList; }

  // File sets: project objects of the file-set category that are file sets.
  std::shared_ptr<IKWFileSetList> GetFileSetList() override;
  std::shared_ptr<IKWFileSet> GetFileSetByName(const std::string& name) override;
  int GetFileSetIndex(const std::string& name) override;
  std::shared_ptr<IKWFileSet> GetFileSetByIndex(int index) override;

  std::string GetName() override { return FName; }
  // Stores the name and leaves FModified as it is, like the author, notes and crypto setters
  // below. A caller that wants the change to count calls SetModified(true) as well.
  void SetName(const std::string& value) override { FName = value; }
  std::string GetFileName() override { return FFileName; }
  // Both side files derive their names from the project file's name through their own
  // SetProjectFilename, so a new name here concerns them too.
  void SetFileName(const std::string& value) override;
  // Sets the project's own flag alone; the flags of TKWProjectInfo and TProjectDebuggingInfo are
  // separate and stay as they are.
  void SetModified(bool value) override { FModified = value; }
  bool GetModified() override;
  void SetIsIncluded(bool value) override { FIsIncluded = value; }
  bool GetIsIncluded() override { return FIsIncluded; }
  void SetEditPassword(const std::string& value) override;
  std::string GetEditPassword() override;
  std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(const std::string& scriptLanguage) override;
  std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(int index) override;
  // Counts the entries of FGlobalScripts, one per script object, whether or not it holds text.
  int GetProjectGlobalScriptCount() override { return int(FGlobalScripts.size()); }
  // Keeps the first holder of an ID and renews later ones: target IDs of the action lists first,
  // then object IDs through the whole tree. The project's own object ID is taken from the start,
  // so a child that shares it is the one renewed. With target IDs A, B, A just the third list gets
  // a new target ID, reported by one message. An empty result means that nothing was duplicated.
  std::vector<std::string> ValidateProjectIDs() override;
  // Has to go through Bind() before it returns the collection, so it must not become a plain
  // inline getter like its neighbours. The same holds for GetVariables().
  std::shared_ptr<ITargetCollection> GetActionLists() override;
  std::shared_ptr<IVariableNameSpace> GetVariables() override;
  std::shared_ptr<IProjectObjectService> GetProjectObjectService() override { return FProjectObjectService; }
  std::shared_ptr<IProjectObjectList> GetProjectObjectList() override;
  std::shared_ptr<IPropertySetService> GetPropertySetService() override { return FPropertySetService; }
  std::shared_ptr<IFileSetService> GetFileSetService() override { return FFileSetService; }
  std::shared_ptr<IKWFileSetService> GetFileSetAPI() override;
  // These variables have a field of their own beside FVariables, and the getter needs no Bind().
  std::shared_ptr<IVariableNameSpace> GetRuntimeDefinedVariables() override { return FRuntimeDefinedVariable; }
  std::string GetProjectAuthor() override { return FProjectAuthor; }
  std::string GetProjectNotes() override { return FProjectNotes; }
  void SetProjectAuthor(const std::string& value) override { FProjectAuthor = value; }
  void SetProjectNotes(const std::string& value) override { FProjectNotes = value; }
  std::string GetProjectID() override { return FProjectID; }
  void SetProjectID(const std::string& value) override;
  TCryptoAlgorithm GetCryptoAlgorithm() const override { return FCryptoAlgorithm; }
  // Changes the setting alone. Text that is already enciphered, such as FEncryptedEditPassword, is
  // not converted to the new algorithm.
  void SetCryptoAlgorithm(TCryptoAlgorithm value) override { FCryptoAlgorithm = value; }
  void ReloadAllCustomActionsFromPackageDefs() override;
  bool GetProjectHasActions() override;
  void ResetBuildStatus() override;
  int GetMyRefCount() override { return GetRefCount(); }
  std::shared_ptr<IKWActionValidateErrorList> ValidateProject(
      const std::shared_ptr<IKWApplicationInstance>& appInstance) override;
  std::shared_ptr<IKWActionValidateErrorList> ValidateSelectedActions(
      const std::shared_ptr<IKWApplicationInstance>& appInstance, const std::vector<std::shared_ptr<IKWAction>>& actions,
      bool includeChildren) override;
  void ResetProjectObjects() override;
  void ResetLocalVariables() override;
  // The project owns the object through FProjectDebuggingInfo, so the reference must not be kept
  // beyond the project's life.
  IProjectDebuggingInfo& ProjectDebuggingInfo() override;
  std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string& originalID) override;
  void AddRuntimeDefinedVariable(const std::string& name, TVariableType type, const std::string& formatString,
                                 const std::string& defaultValue, bool makeEnvironment, bool isMacro,
                                 bool isPersistent) override;
  void AddRuntimeDefinedVariable(const std::shared_ptr<IVariable>& variable) override;

  // The ProjectInfo calls from here on correspond to TKWProjectInfo's methods of the same name
  // without the prefix. Its three namespace calls for persistent variables also need a
  // TCryptoAlgorithm, which callers of this interface do not pass.
  void ProjectInfoGetWatchesList(TStringList& list) override;
  void ProjectInfoSetWatchesList(const TStringList& list) override;
  void ProjectInfoUpdatePersistentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) override;
  void ProjectInfoSavePersistentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) override;
  void ProjectInfoLoadPersistentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) override;
  void ProjectInfoSetCollapsedNodeStates(const TStringList& list) override;
  void ProjectInfoGetCollapsedNodeStates(TStringList& list) override;
  void ProjectInfoActionPersistValue(const std::string& actionID, const std::string& name,
                                     const std::string& value) override;
  std::string ProjectInfoActionRetrieveValue(const std::string& actionID, const std::string& name) override;
  void ProjectInfoActionClearPersistValues(const std::string& actionID) override;
  void ProjectInfoPropertySetPersistValue(const std::string& propertySet, const std::string& name,
                                          const std::string& value) override;
  std::string ProjectInfoPropertySetRetrieveValue(const std::string& propertySet, const std::string& name) override;
  void ProjectInfoPropertySetClearValues(const std::string& propertySet) override;
  bool ProjectInfoPropertySetSectionExists(const std::string& propertySet) override;
  void ProjectInfoPropertySetGetNames(const std::string& propertySet, TStringList& names) override;
  // TKWProjectInfo's counterpart also takes the author and the notes, which the project has in its
  // own fields and callers therefore do not supply.
  void ProjectInfoApplyProjectProperties(double lastBuildStart, double lastBuildRun, bool lastBuildState,
                                         const std::string& lastBuildID) override;
  void SaveProjectInfo() override;
  void LoadProjectInfo(bool attemptUpgrade) override;
  std::string GetProjectInfoFilename() override;

  // Binds IKWProject in the service container and both classes for serialization.
  static void RegisterTypes();

 protected:
  void ReadingCreated(const std::shared_ptr<ISerializable>& parent, const std::string& originalClass) override;

 private:
  friend class TProjectIDRepair;

  // Hands the collection and the variables this project once it is shared; every entry that
  // reaches them calls it, since a reader or the container makes the object first.
  void Bind();
  // A new project's state: one main list, no variables or objects, a fresh ID, modified.
  void ResetToNew();

  int CryptoLevel() const { return int(FCryptoAlgorithm); }
  // Level 1 selects AES256 and every other number Blowfish, so 0 or 7 is accepted without an
  // error. CryptoLevel() casts the enum, so a level survives writing and reading only while AES256
  // has the enum value 1.
  void SetCryptoLevel(int value) { FCryptoAlgorithm = value == 1 ? TCryptoAlgorithm::AES256 : TCryptoAlgorithm::Blowfish; }
  // False for Blowfish, the value FCryptoAlgorithm starts with, so a project without a level needs
  // none to be read correctly.
  bool StoresCryptoLevel() const { return FCryptoAlgorithm == TCryptoAlgorithm::AES256; }
  // This pair moves the enciphered text unchanged. Clear text must not be passed to the setter,
  // which does no enciphering.
  std::string EncryptedEditPassword() const { return FEncryptedEditPassword; }
  void SetEncryptedEditPassword(const std::string& value) { FEncryptedEditPassword = value; }
  bool StoresEncryptedEditPassword() const { return !FEncryptedEditPassword.empty(); }
  // The interface getters are not const, so these const ones exist beside them, in the same form
  // as the getters TKWProjectGlobalScript registers for its properties.
  std::string NameValue() const { return FName; }
  std::string AuthorValue() const { return FProjectAuthor; }
  std::string NotesValue() const { return FProjectNotes; }
  std::string IDValue() const { return FProjectID; }

  std::shared_ptr<ITargetCollection> FActionLists;
  std::shared_ptr<IVariableNameSpace> FVariables;
  std::string FName;
  std::string FProjectID;
  bool FModified = false;
  std::string FFileName;
  std::shared_ptr<IKWProjectObjectListPrvIntf> FProjObjList;
  // The only password field in the class; it holds the enciphered form, and empty means that there
  // is nothing to store.
  std::string FEncryptedEditPassword;
  // The order of this vector gives the index for GetProjectGlobalScript(int), from 0 to the count
  // less one.
  std::vector<std::shared_ptr<IKWProjectGlobalScript>> FGlobalScripts;
  std::string FProjectAuthor;
  std::string FProjectNotes;
  std::shared_ptr<IProjectObjectService> FProjectObjectService;
  std::shared_ptr<IPropertySetService> FPropertySetService;
  std::shared_ptr<IFileSetService> FFileSetService;
  // Sole owner of the user's side data; nothing outside can share or outlive it.
  std::unique_ptr<TKWProjectInfo> FProjectInfo;
  std::unique_ptr<TProjectDebuggingInfo> FProjectDebuggingInfo;
  bool FIsIncluded = false;
  std::shared_ptr<IVariableNameSpace> FRuntimeDefinedVariable;
  TCryptoAlgorithm FCryptoAlgorithm = TCryptoAlgorithm::Blowfish;
  // Starts false, as a fresh object is not shared yet. It records that binding was done, since
  // Bind() is called from many entries.
  bool bound_ = false;
};

}  // namespace quillon
