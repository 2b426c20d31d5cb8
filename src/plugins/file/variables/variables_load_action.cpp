#include "plugins/file/variables/variables_load_action.h"

#include <exception>
#include <string_view>

#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/convert.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/utils/crypto_utils.h"
#include "core/utils/ini/ini_file.h"
#include "core/utils/secret_text.h"
#include "plugins/file/ini/ini_file_exists.h"

namespace quillon {
namespace {

// Deciphering under a wrong key does not fail by itself: it yields arbitrary bytes, which come
// back with U+FFFD for each run that is no UTF-8 and mostly hold control characters. The saver
// writes a variable's text, which holds neither (beyond tabs and line breaks), so either one
// means the key is not the one the value was saved with.
bool LooksDeciphered(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  if (text.find(kReplacement) != std::string_view::npos) return false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWVariablesLoadAction) {
  ActionSummary(c, "Sets variables from the values in a section of an ini file.");
  using A = TKWVariablesLoadAction;
  c.Property("FailIfVariableNotDefined", &A::GetFailIfVariableNotDefined, &A::SetFailIfVariableNotDefined)
      .Default(true);
  c.Property("FailIfVariableNotInIniFile", &A::GetFailIfVariableNotInIniFile, &A::SetFailIfVariableNotInIniFile)
      .Default(true);
  c.Property("VariableTypes", [](const A& a) -> const TStringList& { return *a.GetVariableTypes(); });
  c.Property("CreateVarInINIifNotExists", &A::GetCreateVarInINIifNotExists, &A::SetCreateVarInINIifNotExists)
      .Default(false);
  c.Property("IgnoreFileNotFound", &A::GetIgnoreFileNotFound, &A::SetIgnoreFileNotFound).Default(false);
}

TKWVariablesLoadAction::TKWVariablesLoadAction() : variableTypes_(std::make_unique<TStringList>()) {}

TKWVariablesLoadAction::~TKWVariablesLoadAction() = default;

void TKWVariablesLoadAction::GetPropertyAlias(TStringList& list) {
  TKWVariablesSaveLoadAction::GetPropertyAlias(list);
  list.Add("FailIfVariableNotDefined=Fail if Variable not defined");
  list.Add("FailIfVariableNotInIniFile=Fail if Variable not in INI file");
  list.Add("VariableTypes=Variable Types");
  list.Add("CreateVarInINIifNotExists=Create Var in INI if not exists");
  list.Add("IgnoreFileNotFound=Ignore INI file missing");
}

void TKWVariablesLoadAction::GetPropertyHelp(TStringList& list) {
  TKWVariablesSaveLoadAction::GetPropertyHelp(list);
  list.Add("FailIfVariableNotDefined=Fail the action if the specified variable is not defined in the project or as a "
           "user variable");
  list.Add("FailIfVariableNotInIniFile=Fail the action if the specified Variable is not in the INI file");
  list.Add("VariableTypes=List of the variable types (string, integer, or boolean) that match up to the variable "
           "names");
  list.Add("CreateVarInINIifNotExists=Create the variable in the INI file if it's not found");
  list.Add("IgnoreFileNotFound=Do not fail the action if the INI file can't be found");
}

bool TKWVariablesLoadAction::Execute() {
  std::string file, section;
  if (!ExpandFileAndSection(file, section)) return false;
  const bool fileExists = IniFileExists(file);
  if (fileExists) {
    SendMessage("Loading variables from INI file: " + ShownPath(*this, GetINIFile(), file), TStatusTag::Information);
  } else if (ignoreFileNotFound_) {
    SendMessage("File " + ShownPath(*this, GetINIFile(), file) + " does not exist.", TStatusTag::Warning);
  } else {
    SendMessage("File " + ShownPath(*this, GetINIFile(), file) + " does not exist.", TStatusTag::Error);
    return false;
  }
  try {
    TQuillonIniFile ini(file);
    for (int i = 0; i < GetVariables()->Count(); ++i) {
      if (!LoadEntry(ini, section, i, fileExists)) return false;
    }
  } catch (const std::exception& e) {
    SendMessage("Error Opening Ini File : " + ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
  SendMessage("Variables successfully loaded", TStatusTag::Success);
  return true;
}

bool TKWVariablesLoadAction::LoadEntry(TCustomIniFile& ini, const std::string& section, int index, bool fileExists) {
  const std::string name = (*GetVariables())[index];
  try {
    if (!IsVariableDefined(name)) {
      SendMessage("Variable not defined: " + name, failIfVariableNotDefined_ ? TStatusTag::Error : TStatusTag::Warning);
      return !failIfVariableNotDefined_;
    }
    if (!fileExists || !ini.ValueExists(section, name)) {
      if (failIfVariableNotInIniFile_) {
        SendMessage("Variable not found in INI: " + name, TStatusTag::Error);
        return false;
      }
      if (!createVarInINIifNotExists_) {
        SendMessage("Variable not found in INI: " + name, TStatusTag::Warning);
        return true;
      }
      const std::string& key = GetEncryptionKey();
      if (IsSecret(name) && key.empty()) {
        SendMessage("Variable " + Quoted(name) + " is a password and is not saved without an encryption key",
                    TStatusTag::Warning);
        return true;
      }
      const std::string value = GetVariableAsString(name);
      const bool encipher = !key.empty() && (IsSecret(name) || UpperAscii((*GetVariableTypes())[index]) == "STRING");
      ini.WriteString(section, name, encipher ? EncryptStringWithKey(value, key) : value);
      SendMessage("Variable not found in INI, created: " + name, TStatusTag::Information);
      return true;
    }
    return SetFromEntry(ini, section, name, (*GetVariableTypes())[index]);
  } catch (const std::exception& e) {
    SendMessage("Error setting variable " + name + " " + ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
}

bool TKWVariablesLoadAction::SetFromEntry(TCustomIniFile& ini, const std::string& section, const std::string& name,
                                          const std::string& typeText) {
  const std::string type = UpperAscii(typeText);
  const std::string current = GetVariableAsString(name);
  if (type == "STRING") {
    std::string value = ini.ReadString(section, name, current);
    if (!GetEncryptionKey().empty()) {
      value = DecryptStringWithKey(value, GetEncryptionKey());
      if (!LooksDeciphered(value)) {
        throw ECryptoError("the value cannot be deciphered with this encryption key: it was saved with another key "
                           "or without one");
      }
    }
    SetVariable(name, TVariant(value));
    const std::string shown = IsSecret(name) ? std::string(kSecretMask) : value;
    SendMessage("Set string variable " + Quoted(name) + " to: " + Quoted(shown), TStatusTag::Information);
  } else if (type == "BOOLEAN") {
    const std::string text = ini.ReadString(section, name, current);
    bool flag = false;
    if (!TryStrToBool(text, flag) && !TryStrToBool(current, flag)) flag = false;
    SetVariable(name, TVariant(flag));
    SendMessage("Set boolean variable " + Quoted(name) + " to: " + (flag ? "True" : "False"), TStatusTag::Information);
  } else if (type == "INTEGER") {
    const int32_t number = ini.ReadInteger(section, name, StrToIntDef(current, 0));
    SetVariable(name, TVariant(number));
    SendMessage("Set integer variable " + Quoted(name) + " to: " + IntToStr(number), TStatusTag::Information);
  } else {
    SendMessage("Invalid value for variable type: " + typeText, TStatusTag::Error);
    return false;
  }
  return true;
}

}  // namespace quillon
