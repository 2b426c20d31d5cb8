#include "plugins/file/variables/variables_save_action.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/types/variable_types.h"
#include "core/utils/ini/ini_file.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWVariablesSaveAction) {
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
  SendMessage("Variable " + Quoted(name) + " value saved", TStatusTag::Information);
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
  SendMessage("Saving variables to INI file: " + file, TStatusTag::Information);
  TStringList entries;
  bool result = true;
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
          SendMessage("Error expanding variable: " + name, TStatusTag::Error);
          result = false;
          break;
        }
        AddEntry(entries, name, value);
      }
    }
    // A failed run still leaves the entries before the failure in the file.
    WriteEntries(file, section, entries);
  } catch (const std::exception& e) {
    SendMessage("Error Opening Ini File : " + ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
  if (result) SendMessage("Variables successfully saved", TStatusTag::Information);
  return result;
}

}  // namespace quillon
