// TKWProject's forwarding to its project-information side file.
#include "core/project/project.h"
#include "core/project/project_info.h"

namespace quillon {

// FProjectInfo is used without a check here and in every method below, so it must exist before the
// first of these calls. The caller's list receives the result.
void TKWProject::ProjectInfoGetWatchesList(TStringList& list) { FProjectInfo->GetWatchesList(list); }

void TKWProject::ProjectInfoSetWatchesList(const TStringList& list) { FProjectInfo->SetWatchesList(list); }

void TKWProject::ProjectInfoUpdatePersistentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) {
  // Enciphered like a full save, so a password is never kept in clear.
  FProjectInfo->UpdatePersistentVariables(FCryptoAlgorithm, nameSpace);
}

void TKWProject::ProjectInfoSavePersistentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) {
  // The caller passes just the namespace; the algorithm is the project's own. Saving and loading
  // each read FCryptoAlgorithm at the time of the call, so a change of algorithm between the two
  // makes them work with different values.
  FProjectInfo->SavePersistentVariables(FCryptoAlgorithm, nameSpace);
}

void TKWProject::ProjectInfoLoadPersistentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) {
  FProjectInfo->LoadPersistentVariables(FCryptoAlgorithm, nameSpace);
}

void TKWProject::ProjectInfoSetCollapsedNodeStates(const TStringList& list) {
  FProjectInfo->SetCollapsedNodeStates(list);
}

void TKWProject::ProjectInfoGetCollapsedNodeStates(TStringList& list) { FProjectInfo->GetCollapsedNodeStates(list); }

// A value is addressed by action ID and name together, and retrieving it takes the same pair.
// Clearing takes the action ID alone, so single names cannot be picked out there.
void TKWProject::ProjectInfoActionPersistValue(const std::string& actionID, const std::string& name,
                                               const std::string& value) {
  FProjectInfo->ActionPersistValue(actionID, name, value);
}

std::string TKWProject::ProjectInfoActionRetrieveValue(const std::string& actionID, const std::string& name) {
  return FProjectInfo->ActionRetrieveValue(actionID, name);
}

void TKWProject::ProjectInfoActionClearPersistValues(const std::string& actionID) {
  FProjectInfo->ActionClearPersistValues(actionID);
}

void TKWProject::ProjectInfoPropertySetPersistValue(const std::string& propertySet, const std::string& name,
                                                    const std::string& value) {
  FProjectInfo->PropertySetPersistValue(propertySet, name, value);
}

std::string TKWProject::ProjectInfoPropertySetRetrieveValue(const std::string& propertySet, const std::string& name) {
  return FProjectInfo->PropertySetRetrieveValue(propertySet, name);
}

void TKWProject::ProjectInfoPropertySetClearValues(const std::string& propertySet) {
  FProjectInfo->PropertySetClearValues(propertySet);
}

// The string returned by ProjectInfoPropertySetRetrieveValue carries no separate sign of a missing
// section; this call asks that question directly.
bool TKWProject::ProjectInfoPropertySetSectionExists(const std::string& propertySet) {
  return FProjectInfo->PropertySetSectionExists(propertySet);
}

void TKWProject::ProjectInfoPropertySetGetNames(const std::string& propertySet, TStringList& names) {
  FProjectInfo->PropertySetGetNames(propertySet, names);
}

void TKWProject::ProjectInfoApplyProjectProperties(double lastBuildStart, double lastBuildRun, bool lastBuildState,
                                                   const std::string& lastBuildID) {
  // Author and notes are taken from the project's fields at this moment, so a change to either
  // must be made before the call to be included. The two times pass through as plain doubles,
  // without conversion.
  FProjectInfo->ApplyProjectProperties(FProjectAuthor, FProjectNotes, lastBuildStart, lastBuildRun, lastBuildState,
                                       lastBuildID);
}

void TKWProject::SaveProjectInfo() { FProjectInfo->Save(); }

// The project takes no part in the upgrade decision; it hands the flag on as given.
void TKWProject::LoadProjectInfo(bool attemptUpgrade) { FProjectInfo->Load(attemptUpgrade); }

std::string TKWProject::GetProjectInfoFilename() { return FProjectInfo->GetProjectInfoFilename(); }

}  // namespace quillon
