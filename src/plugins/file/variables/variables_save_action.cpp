#include "plugins/file/variables/variables_save_action.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/types/variable_types.h"
#include "core/utils/ini/ini_file.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWVariablesSaveAction) {
  ActionSummary(c, "Writes the values of chosen variables, or all of them, into a section of an ini file.");
  using A = TKWVariablesSaveAction;
  c.Property("EraseSection", &A::GetEraseSection, &A::SetEraseSection).Default(true);
  c.Property("SaveAll", &A::GetSaveAll, &A::SetSaveAll).Default(false);
}

void TKWVariablesSaveAction::GetPropertyAlias(TStringList& list) {
  TKWVariablesSaveLoadAction::GetPropertyAlias(list);
  list.Add("EraseSection=Erase Section");
}

void TKWVariablesSaveAction::GetPropertyHelp(TStringList& list) {
  TKWVariablesSaveLoadAction::GetPropertyHelp(list);
  list.Add("EraseSection=Erase section in INI file before saving values - a good way to clean out the section of "
           "other variables");
}

bool TKWVariablesSaveAction::AddEntry(TStringList& entries, const std::string& name, const std::string& value) {
  const std::string& key = GetEncryptionKey();
  const bool secret = IsSecret(name);
  if (secret && key.empty()) {
    SendMessage("Variable " + Quoted(name) + " is a password and is not saved without an encryption key",
                TStatusTag::Warning);
    return false;
  }
  const TVariableType type = GetVariableType(name);
  const bool encipher = !key.empty() && (secret || type == btVariant || type == btString);
  entries.Add(name + "=" + (encipher ? EncryptStringWithKey(value, key) : value));
  return true;
}

void TKWVariablesSaveAction::WriteEntries(const std::string& file, const std::string& section,
                                          const TStringList& entries) {
  TQuillonIniFile ini(file);
  if (!eraseSection_) {
    ini.WriteStrings(section, entries);
  } else if (entries.Count() == 0) {
    ini.EraseSection(section);
  } else {
    ini.WriteSection(section, entries);
  }
}

bool TKWVariablesSaveAction::Execute() {
  std::string file, section;
  if (!ExpandFileAndSection(file, section)) return false;
  SendMessage("Saving variables to INI file: " + ShownPath(*this, GetINIFile(), file), TStatusTag::Information);
  TStringList entries;
  bool result = true;
  std::string expansionError;
  try {
    if (saveAll_) {
      TStringList names;
      GetVariablesList(names, false, TVariableScopes{}, false, TVariableTypes{});
      std::vector<std::string> sorted(names.begin(), names.end());
      std::stable_sort(sorted.begin(), sorted.end(),
                       [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
      for (const std::string& name : sorted) {
        std::string value;
        try {
          value = GetVariableAsString(name);
        } catch (const std::exception&) {
          value.clear();
        }
        AddEntry(entries, name, value);
      }
    } else {
      for (const std::string& name : *GetVariables()) {
        std::string value;
        try {
          value = ExpandExpression("%" + name + "%", true);
        } catch (const std::exception&) {
          expansionError = "Error expanding variable: " + name;
          result = false;
          break;
        }
        AddEntry(entries, name, value);
      }
    }
    // A failed run still leaves the entries before the failure in the file.
    WriteEntries(file, section, entries);
  } catch (const std::exception& e) {
    // Nothing of the run reached the file: no value is reported saved.
    if (!expansionError.empty()) SendMessage(expansionError, TStatusTag::Error);
    SendMessage("Error Opening Ini File : " + ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
  // Only now that the file holds them are the values saved.
  for (const std::string& entry : entries) {
    SendMessage("Variable " + Quoted(entry.substr(0, entry.find('='))) + " value saved", TStatusTag::Information);
  }
  if (!expansionError.empty()) SendMessage(expansionError, TStatusTag::Error);
  if (result) SendMessage("Variables successfully saved", TStatusTag::Information);
  return result;
}

}  // namespace quillon
