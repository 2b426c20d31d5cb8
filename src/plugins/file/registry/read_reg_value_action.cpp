#include "plugins/file/registry/read_reg_value_action.h"

#include <exception>

#include "core/actions/action_summary.h"
#include "core/base/convert.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "plugins/file/registry/kw_registry.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TReadRegValueAction) {
  ActionSummary(c, "Reads a value from the registry store into a variable.");
  using A = TReadRegValueAction;
  c.Property("RegRoot", &A::GetStoredRoot, &A::SetStoredRoot).TypeName("HKEY").Default(HKEY_LOCAL_MACHINE);
  c.Property("RegKey", &A::GetRegKey, &A::SetRegKey);
  c.Property("RegValType", &A::GetRegValType, &A::SetRegValType).Default(rtString);
  c.Property("RegValueName", &A::GetRegValueName, &A::SetRegValueName);
  c.Property("Read64BitKey", &A::GetRead64BitKey, &A::SetRead64BitKey).Default(false);
  c.Property("KWVariable", &A::GetKWVariable, &A::SetKWVariable).TypeName("TVariableName");
}

void TReadRegValueAction::GetPropertyAlias(TStringList& list) {
  TCustomRegAction::GetPropertyAlias(list);
  list.Add("KWVariable=Variable");
}

void TReadRegValueAction::GetPropertyHelp(TStringList& list) {
  TCustomRegAction::GetPropertyHelp(list);
  list.Add("KWVariable=Variable to set");
}

bool TReadRegValueAction::InternalDoRegAction(TKWRegistry& registry, const std::string& valueName) {
  if (!IsVariableDefined(variable_)) {
    SendMessage("Variable : " + variable_ + " is not defined", TStatusTag::Error);
    return false;
  }
  TVariant value;
  std::string shown;
  try {
    switch (GetRegValType()) {
      case rtInteger: {
        const int32_t number = registry.ReadInteger(valueName);
        value = TVariant(number);
        shown = IntToStr(number);
        break;
      }
      case rtDWord: {
        const uint32_t number = registry.ReadDWord(valueName);
        value = TVariant(number);
        shown = UIntToStr(number);
        break;
      }
      case rtBoolean: {
        const bool flag = registry.ReadBool(valueName);
        value = TVariant(flag);
        shown = flag ? "True" : "False";
        break;
      }
      case rtString:
      case rtExpandString:
        shown = registry.ReadString(valueName);
        value = TVariant(shown);
        break;
      default:
        SendMessage("Invalid value type", TStatusTag::Error);
        return false;
    }
  } catch (const std::exception& e) {
    SendMessage(ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
  SetVariable(variable_, value);
  SendMessage("Read Value : " + shown, TStatusTag::Information);
  return true;
}

}  // namespace quillon
