/*
 * Reads one ini entry as text, Boolean or integer and puts it into a variable. Execute expands
 * every input and checks the default against the value type before it opens the file, then
 * ReadValue does the typed read, logs the value and sets the variable. ReadValue relies on that
 * earlier check when it converts the default.
 */
#include "plugins/file/ini/read_ini_file_action.h"

#include <exception>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/convert.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/trim.h"
#include "core/base/variant.h"
#include "core/utils/ini/ini_file.h"
#include "core/utils/secret_text.h"
#include "core/utils/string_replace.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TReadIniFileAction) {
  ActionSummary(c, "Reads a value from an ini file into a variable, with a default when the value is missing.");
  using A = TReadIniFileAction;
  c.Property("IniFile", &A::GetIniFile, &A::SetIniFile);
  c.Property("Section", &A::GetSection, &A::SetSection);
  c.Property("ValueName", &A::GetValueName, &A::SetValueName);
  c.Property("VariableName", &A::GetVariableName, &A::SetVariableName).TypeName("TVariableName");
  c.Property("DefaultValue", &A::GetDefaultValue, &A::SetDefaultValue);
  // Stands before ExpandVariablesInValue because setting the type can clear that flag.
  c.Property("ValueType", &A::GetValueType, [](A& a, TIniValueType v) { a.SetValueType(v); }).Default(vtString);
  c.Property("ExpandVariablesInValue", &A::GetExpandVariablesInValue, &A::SetExpandVariablesInValue).Default(false);
}

// Only text is expanded, so another type drops the flag, and it does not come back: going from
// vtString to vtInteger and back leaves it false.
void TReadIniFileAction::SetValueType(TIniValueType value) {
  TCustomIniFileAction::SetValueType(value);
  if (value != vtString) expandVariablesInValue_ = false;
}

// The base check runs first and its result is kept, so a missing variable name is reported along
// with the other gaps.
bool TReadIniFileAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool valid = TCustomIniFileAction::Validate(error);
  if (variableName_.empty()) {
    if (error) error->AddError("Variable", "The variable name has not been set", nullptr);
    valid = false;
  }
  return valid;
}

void TReadIniFileAction::GetPropertyAlias(TStringList& list) {
  TCustomIniFileAction::GetPropertyAlias(list);
  list.Add("[Ini File]");
  list.Add("VariableName=Variable Name");
  list.Add("DefaultValue=Default Value");
}

void TReadIniFileAction::GetPropertyHelp(TStringList& list) {
  TCustomIniFileAction::GetPropertyHelp(list);
  list.Add("VariableName=The variable that receives the value");
  list.Add("DefaultValue=The default value to apply if the value is not present in the ini file.");
}

// Takes the expanded default and runs whether or not the entry exists, so an unfit default fails
// the action even where it would not be used. For vtBool "1" or an empty text is refused; vtString
// accepts anything.
bool TReadIniFileAction::CheckDefault(const std::string& value) {
  if (GetValueType() == vtBool) {
    const std::string text = TrimControlAndBlanks(value);
    if (!SameText(text, "true") && !SameText(text, "false")) {
      SendMessage("Default Value is not True or False and the Value Type is Boolean", TStatusTag::Error);
      return false;
    }
  } else if (GetValueType() == vtInteger) {
    int number = 0;
    if (!TryStrToInt(value, number)) {
      SendMessage("Default Value : " + value + " : is not an integer and the Value Type is Integer",
                  TStatusTag::Error);
      return false;
    }
  }
  return true;
}

bool TReadIniFileAction::Execute() {
  std::string fileName, name, section, fallback;
  bool secretDefault = false;
  if (!ExpandIniFile("Unable to Read from Ini File : ", fileName)) return false;
  if (!ExpandLogged("Unable to Read Value from Ini File : ", GetValueName(), name)) return false;
  if (!ExpandSection("Unable to Read from Section : ", section)) return false;
  // The flag keeps a default that read a password out of the message below, which shows the mask
  // instead.
  if (!ExpandLogged("Unable to use default Value  : ", defaultValue_, fallback, &secretDefault)) return false;
  if (!CheckDefault(fallback)) return false;
  SendMessage("Reading from IniFile: " + ShownPath(*this, GetIniFile(), fileName) + " Section : " +
                  ShownText(*this, GetSection(), section) + " ValueName: " + ShownText(*this, GetValueName(), name) +
                  " Default Value : " + (secretDefault ? std::string(kSecretMask) : fallback),
              TStatusTag::Information);
  try {
    TQuillonIniFile ini(fileName);
    ReadValue(ini, section, name, fallback);
    return true;
  } catch (const std::exception& e) {
    // The exception text may quote the expanded file name; replacing it with the shown form makes
    // both log lines name the file alike.
    const std::string shown = ShownPath(*this, GetIniFile(), fileName);
    LogFailure("Unable to Read from Ini File : " + shown,
               FastReplace(ShownMessage(*this, ExceptionMessage(e), GetIniFile(), fileName), fileName, shown, true));
    return false;
  }
}

// Keeps two results side by side: value goes to the variable, shown to the log. It runs inside
// Execute's try, so an exception from a read or expansion is logged there as a failed read.
void TReadIniFileAction::ReadValue(TCustomIniFile& ini, const std::string& section, const std::string& name,
                                   const std::string& fallback) {
  TVariant value;
  std::string shown;
  switch (GetValueType()) {
    case vtString: {
      std::string text = ini.ReadString(section, name, fallback);
      bool secret = false;
      // Expands whatever ReadString returned, the fallback included; a secret is masked in the log
      // while the variable gets the real text.
      if (expandVariablesInValue_) text = ExpandExpression(text, true, secret);
      shown = secret ? std::string(kSecretMask) : text;
      value = TVariant(text);
      break;
    }
    // The fallback goes in as a number too, "true" as 1 and "false" as 0. Any nonzero entry, say
    // 5, reads as True.
    case vtBool: {
      // The entry is a number, as the profile functions read one; "true" is not.
      const bool flag = ini.ReadInteger(section, name, SameText(TrimControlAndBlanks(fallback), "true") ? 1 : 0) != 0;
      shown = flag ? "True" : "False";
      value = TVariant(flag);
      break;
    }
    case vtInteger: {
      // CheckDefault has already accepted this text as an integer, so the conversion is not
      // expected to throw.
      const int32_t number = ini.ReadInteger(section, name, StrToInt(fallback));
      shown = IntToStr(number);
      value = TVariant(number);
      break;
    }
  }
  SendMessage("New Value : " + ShownDerivedText(*this, shown, "", ""), TStatusTag::Information);
  // An undefined variable is passed over without an error, and the value then appears in the log
  // alone.
  if (IsVariableDefined(variableName_)) SetVariable(variableName_, value);
}

}  // namespace quillon
