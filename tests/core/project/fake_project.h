// A project for tests of the layers below the project model: a name, a file, variables and
// the services it hands out, set by the test, and an in-memory store of persisted values.
// The operations those layers do not use answer empty values.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/exception.h"
#include "core/contracts/project_interface.h"

namespace quillon::testing {

// The service pointers start out null, so a test has to set those its subject will ask for. They
// are held as shared pointers, which keeps a service alive as long as the fake refers to it.
class FakeProject : public IKWProject {
 public:
  // Takes the name by value and moves it in; explicit prevents a plain string from turning into a
  // project unnoticed.
  explicit FakeProject(std::string name = "") : name_(std::move(name)) {}

  std::string GetName() override { return name_; }
  std::string GetFileName() override { return fileName_; }
  std::shared_ptr<IVariableNameSpace> GetVariables() override { return variables_; }
  TCryptoAlgorithm GetCryptoAlgorithm() const override { return algorithm_; }
  std::shared_ptr<IProjectObjectService> GetProjectObjectService() override { return objects_; }
  std::shared_ptr<IPropertySetService> GetPropertySetService() override { return propertySets_; }
  // Answers the service given to SetFileSetAPI. GetFileSetService below is a different call and
  // answers null whatever was set.
  std::shared_ptr<IKWFileSetService> GetFileSetAPI() override { return fileSets_; }
  void ProjectInfoActionPersistValue(const std::string& actionID, const std::string& name,
                                     const std::string& value) override {
    // The key is the pair of action ID and name, so two actions can each keep a value called "x".
    // Storing under the same pair again replaces the value.
    persisted_[{actionID, name}] = value;
  }
  std::string ProjectInfoActionRetrieveValue(const std::string& actionID, const std::string& name) override {
    // Uses find, since the index operator would add an empty entry on a mere read and so change
    // what Persisted shows. A value never stored and a value stored as empty both come back as an
    // empty string.
    auto found = persisted_.find({actionID, name});
    return found == persisted_.end() ? std::string() : found->second;
  }
  void ProjectInfoActionClearPersistValues(const std::string& actionID) override {
    // Removes the entries of this action whatever their names and leaves those of other actions.
    // An ID with no entries changes nothing.
    std::erase_if(persisted_, [&](const auto& entry) { return entry.first.first == actionID; });
  }

  void SetName(const std::string& value) override { name_ = value; }
  void SetFileName(const std::string& value) override { fileName_ = value; }
  // The flag changes only through this call. Setting the name or the file name does not mark the
  // project as modified.
  void SetModified(bool value) override { modified_ = value; }
  bool GetModified() override { return modified_; }
  void SetIsIncluded(bool value) override { included_ = value; }
  bool GetIsIncluded() override { return included_; }
  // The password is dropped, so reading it back gives an empty string.
  void SetEditPassword(const std::string&) override {}
  std::string GetEditPassword() override { return {}; }
  // Null for any name or index, in keeping with the count of 0 below.
  std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(const std::string&) override { return nullptr; }
  std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(int) override { return nullptr; }
  int GetProjectGlobalScriptCount() override { return 0; }
  std::vector<std::string> ValidateProjectIDs() override { return {}; }
  std::shared_ptr<ITargetCollection> GetActionLists() override { return nullptr; }
  std::shared_ptr<IProjectObjectList> GetProjectObjectList() override { return objectList_; }
  std::shared_ptr<IFileSetService> GetFileSetService() override { return nullptr; }
  // Stays null even after AddRuntimeDefinedVariable, because both forms of that call discard what
  // they are given.
  std::shared_ptr<IVariableNameSpace> GetRuntimeDefinedVariables() override { return nullptr; }
  std::string GetProjectAuthor() override { return {}; }
  std::string GetProjectNotes() override { return {}; }
  void SetProjectAuthor(const std::string&) override {}
  void SetProjectNotes(const std::string&) override {}
  std::string GetProjectID() override { return {}; }
  void SetProjectID(const std::string&) override {}
  void SetCryptoAlgorithm(TCryptoAlgorithm value) override { algorithm_ = value; }
  void ReloadAllCustomActionsFromPackageDefs() override {}
  bool GetProjectHasActions() override { return false; }
  void ResetBuildStatus() override {}
  // A fixed 0, unrelated to how many shared pointers hold the fake.
  int GetMyRefCount() override { return 0; }
  // Answers a null pointer and not an empty list, so the calling code has to cope with null.
  std::shared_ptr<IKWActionValidateErrorList> ValidateProject(const std::shared_ptr<IKWApplicationInstance>&) override {
    return nullptr;
  }
  std::shared_ptr<IKWActionValidateErrorList> ValidateSelectedActions(const std::shared_ptr<IKWApplicationInstance>&,
                                                                      const std::vector<std::shared_ptr<IKWAction>>&,
                                                                      bool) override {
    return nullptr;
  }
  void ResetProjectObjects() override {}
  void ResetLocalVariables() override {}
  // The result is a reference, which leaves no null to answer with, so the call throws. Code under
  // test that reaches for debugging data therefore fails visibly.
  IProjectDebuggingInfo& ProjectDebuggingInfo() override { throw Exception("FakeProject has no breakpoints"); }
  std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string&) override { return nullptr; }
  void AddRuntimeDefinedVariable(const std::string&, TVariableType, const std::string&, const std::string&, bool, bool,
                                 bool) override {}
  void AddRuntimeDefinedVariable(const std::shared_ptr<IVariable>&) override {}
  // The caller's list is left as it was, not cleared.
  void ProjectInfoGetWatchesList(TStringList&) override {}
  void ProjectInfoSetWatchesList(const TStringList&) override {}
  void ProjectInfoUpdatePersistentVariables(const std::shared_ptr<IVariableNameSpace>&) override {}
  void ProjectInfoSavePersistentVariables(const std::shared_ptr<IVariableNameSpace>&) override {}
  void ProjectInfoLoadPersistentVariables(const std::shared_ptr<IVariableNameSpace>&) override {}
  void ProjectInfoSetCollapsedNodeStates(const TStringList&) override {}
  void ProjectInfoGetCollapsedNodeStates(TStringList&) override {}
  // Property set values are not stored, and nothing of them shows up in Persisted, which holds the
  // values of actions only.
  void ProjectInfoPropertySetPersistValue(const std::string&, const std::string&, const std::string&) override {}
  std::string ProjectInfoPropertySetRetrieveValue(const std::string&, const std::string&) override { return {}; }
  void ProjectInfoPropertySetClearValues(const std::string&) override {}
  bool ProjectInfoPropertySetSectionExists(const std::string&) override { return false; }
  void ProjectInfoPropertySetGetNames(const std::string&, TStringList&) override {}
  void ProjectInfoApplyProjectProperties(double, double, bool, const std::string&) override {}
  // Saving and loading do nothing, so persisted values live just as long as the object and start
  // out empty in a new one.
  void SaveProjectInfo() override {}
  void LoadProjectInfo(bool) override {}
  std::string GetProjectInfoFilename() override { return {}; }

  // This setter and the four below are not part of the interface; a test uses them to put its own
  // services in place. A later call replaces the earlier pointer, and passing null takes the
  // service away again.
  void SetVariables(std::shared_ptr<IVariableNameSpace> variables) { variables_ = std::move(variables); }
  void SetProjectObjectService(std::shared_ptr<IProjectObjectService> service) { objects_ = std::move(service); }
  void SetProjectObjectList(std::shared_ptr<IProjectObjectList> list) { objectList_ = std::move(list); }
  void SetPropertySetService(std::shared_ptr<IPropertySetService> service) { propertySets_ = std::move(service); }
  void SetFileSetAPI(std::shared_ptr<IKWFileSetService> service) { fileSets_ = std::move(service); }
  // Lets a test check what the code under test has stored. The reference shows later changes too
  // and is valid only while the fake exists. Entries are ordered by action ID, then by name.
  const std::map<std::pair<std::string, std::string>, std::string>& Persisted() const { return persisted_; }

 private:
  std::string name_;
  std::string fileName_;
  bool modified_ = false;
  bool included_ = false;
  std::shared_ptr<IVariableNameSpace> variables_;
  // The algorithm reported until SetCryptoAlgorithm chooses another.
  TCryptoAlgorithm algorithm_ = TCryptoAlgorithm::Blowfish;
  std::shared_ptr<IProjectObjectService> objects_;
  std::shared_ptr<IProjectObjectList> objectList_;
  std::shared_ptr<IPropertySetService> propertySets_;
  std::shared_ptr<IKWFileSetService> fileSets_;
  std::map<std::pair<std::string, std::string>, std::string> persisted_;
};

}  // namespace quillon::testing
