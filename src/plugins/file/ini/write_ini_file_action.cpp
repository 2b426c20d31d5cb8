#include "plugins/file/ini/write_ini_file_action.h"

#include <exception>

#include "core/actions/action_summary.h"
#include "core/actions/shown_text.h"
#include "core/base/convert.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/utils/ini/ini_file.h"
#include "core/utils/secret_text.h"
#include "plugins/file/ini/ini_file_exists.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TWriteIniFileAction) {
  ActionSummary(c, "Writes a value to an ini file, creating the file or the section when needed.");
  using A = TWriteIniFileAction;
  c.Property("IniFile", &A::GetIniFile, &A::SetIniFile);
  c.Property("Section", &A::GetSection, &A::SetSection);
  c.Property("ValueName", &A::GetValueName, &A::SetValueName);
  c.Property("NewValue", &A::GetNewValue, &A::SetNewValue);
  c.Property("AllowCreate", &A::GetAllowCreate, &A::SetAllowCreate).Default(false);
  c.Property("ValueType", &A::GetValueType, [](A& a, TIniValueType v) { a.SetValueType(v); }).Default(vtString);
  c.Property("DeleteIfBlank", &A::GetDeleteIfBlank, &A::SetDeleteIfBlank).Default(false);
}

void TWriteIniFileAction::GetPropertyAlias(TStringList& list) {
  TCustomIniFileAction::GetPropertyAlias(list);
  list.Add("NewValue=New Value");
  list.Add("AllowCreate=AllowCreate");
}

void TWriteIniFileAction::GetPropertyHelp(TStringList& list) {
  TCustomIniFileAction::GetPropertyHelp(list);
  list.Add("NewValue=The new value to write; it may contain variables");
  list.Add("AllowCreate=Allow the Ini File to be created if it does not exist.");
}

bool TWriteIniFileAction::Execute() {
  TTarget target;
  if (!ExpandIniFile("Unable to Write to Ini File : ", target.File)) return false;
  if (!ExpandLogged("Unable to Write Value to Ini File : ", newValue_, target.Value, &target.Secret)) return false;
  if (!ExpandLogged("Unable to Write Value to Ini File : ", GetValueName(), target.Name)) return false;
  if (!ExpandSection("Unable to Write to Section : ", target.Section)) return false;
  if (!IniFileExists(target.File)) {
    if (!allowCreate_) {
      LogFailure("Unable to Write to Ini File : " + ShownPath(*this, GetIniFile(), target.File),
                 "File does not Exist!");
      return false;
    }
  } else if (!CheckWritable(target.File)) {
    return false;
  }
  try {
    TQuillonIniFile ini(target.File);
    return WriteValue(ini, target);
  } catch (const std::exception& e) {
    LogFailure("Unable to Write to Ini File : " + ShownPath(*this, GetIniFile(), target.File),
               ShownMessage(*this, ExceptionMessage(e), GetIniFile(), target.File));
    return false;
  }
}

bool TWriteIniFileAction::WriteValue(TCustomIniFile& ini, const TTarget& target) {
  switch (GetValueType()) {
    case vtString:
      LogWrite(target, target.Value);
      if (deleteIfBlank_ && target.Value.empty()) {
        ini.DeleteKey(target.Section, target.Name);
      } else {
        ini.WriteString(target.Section, target.Name, target.Value);
      }
      return true;
    case vtBool: {
      const bool flag = StrToBool(target.Value);
      LogWrite(target, flag ? "True" : "False");
      ini.WriteString(target.Section, target.Name, flag ? "1" : "0");
      return true;
    }
    case vtInteger: {
      int number = 0;
      if (!TryStrToInt(target.Value, number)) {
        SendMessage("New Value is not an integer : " + (target.Secret ? std::string(kSecretMask) : target.Value),
                    TStatusTag::Error);
        return false;
      }
      LogWrite(target, IntToStr(number));
      ini.WriteString(target.Section, target.Name, IntToStr(number));
      return true;
    }
  }
  return false;
}

void TWriteIniFileAction::LogWrite(const TTarget& target, const std::string& shown) {
  SendMessage("Writing to IniFile: " + ShownPath(*this, GetIniFile(), target.File) +
                  " Section : " + ShownText(*this, GetSection(), target.Section) +
                  " ValueName: " + ShownText(*this, GetValueName(), target.Name) +
                  " Value: " + (target.Secret ? std::string(kSecretMask) : shown),
              TStatusTag::Information);
}

}  // namespace quillon
