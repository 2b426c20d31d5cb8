/*
 * Holds one user's project data in memory and carries persistent variable values between that
 * store and a variable namespace. StoreVariables and LoadPersistentVariables mirror each other:
 * what one enciphers the other deciphers, so both need the same algorithm. Action and property-set
 * values lie in named sections, one per action ID or property set. Storing a value or removing a
 * section raises FModified, even when nothing differs from before.
 */
#include "core/project/project_info.h"

#include <string_view>

#include "core/base/string_list.h"
#include "core/project/side_file_name.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

namespace {

// The variable's own text value; for a password the stored password, not its default text.
std::string TextValue(IVariable& variable) { return variable.GetAsString(TVariableAntiRecursion::Create(), true); }

// Opens the stored text of an ordinary variable that held a value made of a secret.
constexpr std::string_view kSecretValuePrefix = "*****:";

}  // namespace

// Changes the paths alone; values already held in memory stay and belong to the new name from then
// on.
void TKWProjectInfo::SetProjectFilename(const std::string& projectFileName) {
  FProjectFileName = projectFileName;
  FFileName = SideFileName(projectFileName, ".tqpInf");
}

void TKWProjectInfo::GetWatchesList(TStringList& list) const {
  list.Clear();
  for (const auto& watch : FWatches) list.Add(watch);
}

void TKWProjectInfo::SetWatchesList(const TStringList& list) {
  FWatches.clear();
  for (int i = 0; i < list.Count(); ++i) FWatches.push_back(list.Strings(i));
  FModified = true;
}

void TKWProjectInfo::GetCollapsedNodeStates(TStringList& list) const { list.SetCommaText(FCollapsedNodes); }

void TKWProjectInfo::SetCollapsedNodeStates(const TStringList& list) {
  // The nodes are kept as one comma-text string, which the getter parses back into a list.
  FCollapsedNodes = list.CommaText();
  FModified = true;
}

void TKWProjectInfo::ActionPersistValue(const std::string& actionID, const std::string& name,
                                        const std::string& value) {
  FActionValues.Section(actionID).Set(name, value);
  FModified = true;
}

std::string TKWProjectInfo::ActionRetrieveValue(const std::string& actionID, const std::string& name) const {
  // Find gives null for an unknown action, which reads as empty text. Looking up a value therefore
  // adds no section.
  const TNamedValues* values = FActionValues.Find(actionID);
  return values ? values->Get(name) : std::string();
}

void TKWProjectInfo::ActionClearPersistValues(const std::string& actionID) {
  FActionValues.Remove(actionID);
  FModified = true;
}

void TKWProjectInfo::PropertySetPersistValue(const std::string& propertySet, const std::string& name,
                                             const std::string& value) {
  FPropertySetValues.Section(propertySet).Set(name, value);
  FModified = true;
}

std::string TKWProjectInfo::PropertySetRetrieveValue(const std::string& propertySet, const std::string& name) const {
  const TNamedValues* values = FPropertySetValues.Find(propertySet);
  return values ? values->Get(name) : std::string();
}

void TKWProjectInfo::PropertySetClearValues(const std::string& propertySet) {
  FPropertySetValues.Remove(propertySet);
  FModified = true;
}

// Tells a missing section from an empty value, which PropertySetRetrieveValue answers alike with
// empty text.
bool TKWProjectInfo::PropertySetSectionExists(const std::string& propertySet) const {
  return FPropertySetValues.Find(propertySet) != nullptr;
}

void TKWProjectInfo::PropertySetGetNames(const std::string& propertySet, TStringList& names) const {
  // Cleared before the lookup, so an unknown property set leaves an empty list and not the
  // caller's old names.
  names.Clear();
  if (const TNamedValues* values = FPropertySetValues.Find(propertySet)) {
    for (const auto& [name, value] : *values) names.Add(name);
  }
}

void TKWProjectInfo::SetPersistentVariableValue(const std::string& name, const std::string& value) {
  FVariables.Set(name, value);
  FModified = true;
}

void TKWProjectInfo::ClearPersistentVariables() { FVariables.Clear(); }

void TKWProjectInfo::LoadPersistentVariables(TCryptoAlgorithm algorithm,
                                             const std::shared_ptr<IVariableNameSpace>& nameSpace) {
  if (!nameSpace) return;
  for (const auto& variable : nameSpace->Variables()) {
    // Only persistent project variables that are not proxies and have a stored value are set; the
    // others keep the value they have.
    if (variable->GetVariableScope() != TVariableScope::vtProject || !variable->GetIsPersistent() ||
        variable->GetIsProxy() || !PersistentVariableExists(variable->GetName())) {
      continue;
    }
    std::string value = GetPersistentVariableValue(variable->GetName());
    // Tested on the stored text, before deciphering replaces it.
    const bool marked = value.starts_with(kSecretValuePrefix);
    if (variable->GetVariableType() == TVariableType::btPassword) value = TCryptoUtils::DecryptString(algorithm, value);
    if (marked && variable->GetVariableType() != TVariableType::btPassword) {
      // The prefix has six characters, so "*****:AB12" leaves "AB12" to decipher. Without the cut
      // the prefix would be taken for cipher text.
      value = TCryptoUtils::DecryptString(algorithm, value.substr(kSecretValuePrefix.size()));
    }
    variable->SetAsString(value);
    // Set once the value is in place, so that the mark applies to the restored text.
    if (marked) variable->SetSecretMark(true);
  }
}

void TKWProjectInfo::StoreVariables(TCryptoAlgorithm algorithm, const std::shared_ptr<IVariableNameSpace>& nameSpace) {
  if (!nameSpace) return;
  for (const auto& variable : nameSpace->Variables()) {
    if (!variable->GetIsPersistent() || !variable->CanConvertToString()) continue;
    std::string value = TextValue(*variable);
    // The type is tested first. A password gets no prefix, because its type already tells
    // LoadPersistentVariables to decipher it.
    if (variable->GetVariableType() == TVariableType::btPassword) {
      value = TCryptoUtils::EncryptString(algorithm, value);
    } else if (variable->GetHoldsSecret()) {
      // A value made of a password is kept enciphered like one, and says so, so that it
      // comes back marked.
      value = std::string(kSecretValuePrefix) + TCryptoUtils::EncryptString(algorithm, value);
    }
    SetPersistentVariableValue(variable->GetName(), value);
  }
}

void TKWProjectInfo::SavePersistentVariables(TCryptoAlgorithm algorithm,
                                             const std::shared_ptr<IVariableNameSpace>& nameSpace) {
  // Emptying the store first drops values whose variables are gone. With A and B stored and only B
  // persistent in the namespace, this leaves B, while UpdatePersistentVariables would leave both.
  // A null namespace leaves the store empty.
  ClearPersistentVariables();
  StoreVariables(algorithm, nameSpace);
}

void TKWProjectInfo::UpdatePersistentVariables(TCryptoAlgorithm algorithm,
                                               const std::shared_ptr<IVariableNameSpace>& nameSpace) {
  // Nothing is cleared here, so a null namespace changes nothing.
  StoreVariables(algorithm, nameSpace);
}

void TKWProjectInfo::ApplyProjectProperties(const std::string& author, const std::string& notes,
                                            TDateTime lastBuildStart, TDateTime lastBuildRun, bool lastBuildState,
                                            const std::string& /*lastBuildID*/) {
  // The values are replaced together, so a caller must pass all of them and not just those that
  // changed.
  FProjectAuthor = author;
  FProjectNotes = notes;
  FLastBuildStart = lastBuildStart;
  FLastBuildRun = lastBuildRun;
  FLastBuildState = lastBuildState;
  FModified = true;
}

}  // namespace quillon
