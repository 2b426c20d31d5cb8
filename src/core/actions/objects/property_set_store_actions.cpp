#include "core/actions/objects/property_set_store_actions.h"

#include <filesystem>
#include <vector>

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/actions/shown_text.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/contracts/project_interface.h"
#include "core/utils/ini/ini_file.h"
#include "core/variables/propertysets/property_set_interfaces.h"
#include "platform/registry_store.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWPropertySetSaveAction) {}
QUILLON_IMPLEMENT_CLASS(TKWPropertySetSaveToINIBaseAction) {
  c.Property("INIFilename", &TKWPropertySetSaveToINIBaseAction::INIFilename);
  c.Property("Section", &TKWPropertySetSaveToINIBaseAction::Section);
}
QUILLON_IMPLEMENT_CLASS(TKWPropertySetSaveToINIAction) {
  ActionSummary(c, "Writes a property set's values to a section of an ini file.");
  c.SerializeAs("action.propertyset.savetoini");
}
QUILLON_IMPLEMENT_CLASS(TKWPropertySetSaveToRegAction) {
  ActionSummary(c, "Writes a property set's values to a key of the registry store.");
  c.SerializeAs("action.propertyset.savetoregistry");
  c.Property("RegRoot", &TKWPropertySetSaveToRegAction::RegRoot).TypeName("HKEY");
  c.Property("RegKey", &TKWPropertySetSaveToRegAction::RegKey);
}
QUILLON_IMPLEMENT_CLASS(TKWPropertySetSaveToKWDAction) {
  ActionSummary(c, "Keeps a property set's values in the project's side file for later runs.");
  c.SerializeAs("action.propertyset.savetokwd");
}
QUILLON_IMPLEMENT_CLASS(TKWPropertySetLoadAction) {
  c.Property("ValuesToSet", &TKWPropertySetLoadAction::ValuesToSet);
  c.Property("SetValuesTo", &TKWPropertySetLoadAction::SetValuesTo);
}
QUILLON_IMPLEMENT_CLASS(TKWPropertySetLoadFromINIBaseAction) {
  using T = TKWPropertySetLoadFromINIBaseAction;
  c.Property("INIFilename", &T::INIFilename);
  c.Property("Section", &T::Section);
  c.Property("FailIfFileMissing", &T::FailIfFileMissing);
}
QUILLON_IMPLEMENT_CLASS(TKWPropertySetLoadFromINIAction) {
  ActionSummary(c, "Reads a property set's values from a section of an ini file.");
  c.SerializeAs("action.propertyset.loadfromini");
}
QUILLON_IMPLEMENT_CLASS(TKWPropertySetLoadFromRegAction) {
  ActionSummary(c, "Reads a property set's values from a key of the registry store.");
  using T = TKWPropertySetLoadFromRegAction;
  c.SerializeAs("action.propertyset.loadfromreg");
  c.Property("RegRoot", &T::RegRoot).TypeName("HKEY");
  c.Property("RegKey", &T::RegKey);
  c.Property("FailIfRegKeyMissing", &T::FailIfRegKeyMissing);
}
QUILLON_IMPLEMENT_CLASS(TKWPropertySetLoadFromKWDAction) {
  ActionSummary(c, "Reads a property set's values back from the project's side file, where PropertySet save to proj "
                   "info wrote them.");
  c.SerializeAs("action.propertyset.loadfromkwd");
  c.Property("FailIfFileMissing", &TKWPropertySetLoadFromKWDAction::FailIfFileMissing);
}

namespace {

// The set's data properties, in list order, without its identity.
std::vector<std::string> DataProperties(IPropertySet& set) {
  TStringList names;
  names.SetCommaText(set.GetPropertyList());
  std::vector<std::string> result;
  for (const std::string& name : names) {
    if (!IsPropertySetIdentity(name)) result.push_back(name);
  }
  return result;
}

TRegistryValue TextValue(const std::string& text) { return {REG_SZ, text + '\0'}; }

// The text of a string value without its closing null characters.
std::string ValueText(const std::string& name, const TRegistryValue& value) {
  if (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ) {
    throw EPropertySetException("Registry value " + name + " is not a text");
  }
  std::string text = value.Data;
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

bool IsFile(const std::string& fileName) {
  std::error_code ec;
  return std::filesystem::is_regular_file(fileName, ec);
}

}  // namespace

// ---- Save.

std::string TKWPropertySetSaveToINIBaseAction::GetFormattedDescription() {
  return "PropertySet  [ " + FPropertySetName + " ] Save To [ " + INIFilename + " ]";
}

bool TKWPropertySetSaveToINIBaseAction::DoPropertySetOperation(IPropertySet& set) {
  std::string file, section;
  if (!TryExpandExpression("INI File name", INIFilename, file, true) ||
      !TryExpandExpression("Section", Section, section, true)) {
    return false;
  }
  try {
    TStringList lines;
    for (const std::string& name : DataProperties(set)) lines.Add(name + "=" + set.GetPropertyAsString(name, false));
    // One rewrite for the whole section: a failure leaves the file as it was.
    TQuillonIniFile(file).WriteSection(section, lines);
  } catch (const std::exception& e) {
    SendMessage("An error occured trying to save the property set : ", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  SendMessage("PropertySet saved.", TStatusTag::Success);
  return true;
}

IRegistryStore& TPropertySetRegistryAccess::Registry() {
  if (!store_) store_ = NewRegistryStore();
  return *store_;
}

std::string TKWPropertySetSaveToRegAction::GetFormattedDescription() {
  return "PropertySet  [ " + FPropertySetName + " ] Save To [ " + RegKey + " ]";
}

bool TKWPropertySetSaveToRegAction::DoPropertySetOperation(IPropertySet& set) {
  std::string key;
  if (!TryExpandExpression("Key", RegKey, key, true)) return false;
  try {
    const auto root = static_cast<TRegistryRoot>(RegRoot);
    if (Registry().CreateKey(root, key)) {
      for (const std::string& name : DataProperties(set)) {
        Registry().WriteValue(root, key, name, TextValue(set.GetPropertyAsString(name, false)));
      }
    } else {
      // Succeeding is what stored projects expect; the warning keeps the loss visible.
      SendMessage("Registry key could not be opened, nothing was saved: " + key, TStatusTag::Warning);
    }
  } catch (const std::exception& e) {
    SendMessage("An error occurred trying to save to the registry : ", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  SendMessage("PropertySet saved", TStatusTag::Success);
  return true;
}

std::string TKWPropertySetSaveToKWDAction::GetFormattedDescription() {
  return "PropertySet  [ " + FPropertySetName + " ] Save to Proj Info";
}

bool TKWPropertySetSaveToKWDAction::DoPropertySetOperation(IPropertySet& set) {
  try {
    auto project = GetProject();
    if (!project) throw EPropertySetException("The action belongs to no project");
    project->ProjectInfoPropertySetClearValues(SetKey());
    for (const std::string& name : DataProperties(set)) {
      project->ProjectInfoPropertySetPersistValue(SetKey(), name, set.GetPropertyAsString(name, false));
    }
    project->SaveProjectInfo();
  } catch (const std::exception& e) {
    SendMessage("An error occurred trying to save the property set : ", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  SendMessage("PropertySet saved.", TStatusTag::Success);
  return true;
}

// ---- Load.

bool TKWPropertySetLoadAction::SourceMissing(const std::string& error, bool fail, IPropertySet& set) {
  SendMessage(error, TStatusTag::Error);
  if (fail) return false;
  SendMessage("Loading default values", TStatusTag::Information);
  return AssignValues(set, ValuesToSet, SetValuesTo);
}

std::string TKWPropertySetLoadFromINIBaseAction::GetFormattedDescription() {
  return "PropertySet  [ " + FPropertySetName + " ] Load From [ " + INIFilename + " ]";
}

bool TKWPropertySetLoadFromINIBaseAction::DoPropertySetOperation(IPropertySet& set) {
  std::string file, section;
  if (!TryExpandExpression("INI File name", INIFilename, file, true) ||
      !TryExpandExpression("Section", Section, section, true)) {
    return false;
  }
  if (!IsFile(file)) {
    return SourceMissing("INI file not found: " + ShownPath(*this, INIFilename, file), FailIfFileMissing, set);
  }
  TQuillonIniFile ini(file);
  if (!ini.SectionExists(section)) return SourceMissing("Section not found: " + section, FailIfFileMissing, set);
  SendMessage("Loading default values", TStatusTag::Information);
  AssignValues(set, ValuesToSet, SetValuesTo);
  TStringList keys;
  ini.ReadSection(section, keys);
  for (const std::string& key : keys) {
    if (IsPropertySetIdentity(key) || !set.HasProperty(key)) continue;
    set.SetPropertyAsString(key, ini.ReadString(section, key, ""), true);
    SendMessage("[" + key + "]", TStatusTag::Information);
  }
  SendMessage("PropertySet loaded", TStatusTag::Success);
  return true;
}

std::string TKWPropertySetLoadFromRegAction::GetFormattedDescription() {
  return "PropertySet  [ " + FPropertySetName + " ] Load From [ " + RegKey + " ]";
}

bool TKWPropertySetLoadFromRegAction::DoPropertySetOperation(IPropertySet& set) {
  std::string key;
  if (!TryExpandExpression("Key", RegKey, key, true)) return false;
  const auto root = static_cast<TRegistryRoot>(RegRoot);
  std::vector<std::string> valueNames;
  if (!Registry().KeyExists(root, key) || !Registry().ValueNames(root, key, valueNames)) {
    return SourceMissing("Registry key not found: " + key, FailIfRegKeyMissing, set);
  }
  for (const std::string& name : DataProperties(set)) {
    bool stored = false;
    for (const std::string& valueName : valueNames) stored = stored || SameText(valueName, name);
    if (!stored) continue;
    TRegistryValue value;
    if (Registry().ReadValue(root, key, name, value)) set.SetPropertyAsString(name, ValueText(name, value), true);
  }
  SendMessage("PropertySet loaded", TStatusTag::Success);
  return true;
}

std::string TKWPropertySetLoadFromKWDAction::GetFormattedDescription() {
  return "PropertySet  [ " + FPropertySetName + " ] Load From Proj Info";
}

bool TKWPropertySetLoadFromKWDAction::DoPropertySetOperation(IPropertySet& set) {
  auto project = GetProject();
  if (!project || !project->ProjectInfoPropertySetSectionExists(SetKey())) {
    return SourceMissing("Section not found: " + set.Get_Name(), FailIfFileMissing, set);
  }
  TStringList names;
  project->ProjectInfoPropertySetGetNames(SetKey(), names);
  for (const std::string& name : names) {
    if (IsPropertySetIdentity(name) || !set.HasProperty(name)) continue;
    set.SetPropertyAsString(name, project->ProjectInfoPropertySetRetrieveValue(SetKey(), name), true);
  }
  SendMessage("PropertySet loaded", TStatusTag::Success);
  return true;
}

void RegisterPropertySetLoadActions() {
  RegisterEngineActionType<TKWPropertySetLoadFromINIAction>("Property Sets", "PROPSETLOADINI");
  RegisterEngineActionType<TKWPropertySetLoadFromRegAction>("Property Sets", "PROPSETLOADREG");
  RegisterEngineActionType<TKWPropertySetLoadFromKWDAction>("Property Sets", "PROPSETLOADKWD");
}

void RegisterPropertySetSaveActions() {
  RegisterEngineActionType<TKWPropertySetSaveToINIAction>("Property Sets", "PROPSETSAVEINI");
  RegisterEngineActionType<TKWPropertySetSaveToRegAction>("Property Sets", "PROPSETSAVEREG");
  RegisterEngineActionType<TKWPropertySetSaveToKWDAction>("Property Sets", "PROPSETSAVEKWD");
}

}  // namespace quillon
