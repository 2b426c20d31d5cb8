#include "core/actions/variables/set_variable_action.h"

#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

#include "core/actions/action_summary.h"
#include "core/actions/flowcontrol/register_action_type.h"
#include "core/actions/variables/register_variable_actions.h"
#include "core/base/convert.h"
#include "core/base/datetime.h"
#include "core/base/names.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/base/variant.h"
#include "core/types/variable_types.h"
#include "core/utils/secret_text.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TSetVariableAction) {
  ActionSummary(c, "Sets a variable to a new value, optionally changed by a modifier (increment, upper case, trim and "
                   "others).");
  c.SerializeAs("action.variable.set");
  c.Property("VariableName", &TSetVariableAction::VariableName).TypeName("TVariableName");
  c.Property("NewValue", &TSetVariableAction::NewValue).Stored(&TSetVariableAction::IsPlainValue);
  c.Property("Token", &TSetVariableAction::GetToken, &TSetVariableAction::SetToken)
      .Stored(&TSetVariableAction::IsPasswordValue);
  c.Property("Modifier", &TSetVariableAction::Modifier);
  c.Property("ApplyToExisting", &TSetVariableAction::ApplyToExisting);
  c.Property("ForceType", &TSetVariableAction::ForceType);
  c.Property("DoExpandExpression", &TSetVariableAction::DoExpandExpression);
}

namespace {

constexpr const char* kDefaultPassPhrase = "qwm7tzr2hpxn@uyck8s";
constexpr int32_t kNotAnInteger = -989898999;
constexpr double kNotAFloat = 0.989898999;

struct PassPhrase {
  std::mutex mutex;
  std::string value = kDefaultPassPhrase;
};

PassPhrase& ThePassPhrase() {
  static PassPhrase phrase;
  return phrase;
}

// "%NAME%" or "$(NAME)" (either opening with either closing) around a plain variable name.
bool SingleReference(const std::string& text, std::string& name) {
  size_t open = 0;
  if (text.starts_with('%')) {
    open = 1;
  } else if (text.starts_with("$(")) {
    open = 2;
  } else {
    return false;
  }
  if (text.size() < open + 2 || (text.back() != '%' && text.back() != ')')) return false;
  const std::string_view inner = std::string_view(text).substr(open, text.size() - open - 1);
  if (inner.find_first_of("%.!)") != std::string_view::npos) return false;
  name = std::string(inner);
  return true;
}

// The parts in one text, allocated once: a set's message and its description are made at
// every step, and a chain of "+" would copy each a few times over.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  // Sized once and filled in place: appending each part checks and grows the capacity again.
  std::string text(size, '\0');
  char* out = text.data();
  for (const std::string_view part : parts) {
    if (part.empty()) continue;
    std::memcpy(out, part.data(), part.size());
    out += part.size();
  }
  return text;
}

// "Variable NAME set to (kind): value".
std::string SetMessage(const std::string& name, std::string_view kind, std::string_view shown) {
  return Joined({"Variable ", name, " set to", kind, ": ", shown});
}

// False for a text that neither number reader nor a Boolean word can take, told by its first
// character past the blanks both readers skip: most values assigned are paths and words, and
// each would otherwise be read as an integer and then as a float.
bool CouldBeTyped(std::string_view text) {
  const std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  const char first = text[at];
  if ((first >= '0' && first <= '9') || first == DefaultFormatSettings().DecimalSeparator) return true;
  switch (first) {
    case '+':
    case '-':
    case '$':  // hexadecimal
    case 'x':
    case 'X':
    case 'i':  // INF
    case 'I':
    case 'n':  // NAN
    case 'N':
    case 't':  // TRUE
    case 'T':
    case 'f':  // FALSE
    case 'F':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string SetVariablePassPhrase() {
  auto& phrase = ThePassPhrase();
  std::lock_guard lock(phrase.mutex);
  return phrase.value;
}

void SetSetVariablePassPhrase(std::string value) {
  auto& phrase = ThePassPhrase();
  std::lock_guard lock(phrase.mutex);
  phrase.value = std::move(value);
}

void ResetSetVariablePassPhrase() { SetSetVariablePassPhrase(kDefaultPassPhrase); }

std::string ModifierWord(TKWSetVariableModifier modifier) {
  if (modifier == smNone) return {};
  return EnumInfo<TKWSetVariableModifier>().NameOf(modifier).substr(2);
}

std::string ForceTypeWord(TKWSetVariableForceType forceType) {
  return EnumInfo<TKWSetVariableForceType>().NameOf(forceType).substr(2);
}

TVariant CreateValueType(const std::string& text) {
  if (!CouldBeTyped(text)) return TVariant(text);
  int32_t integer = 0;
  if (TryStrToInt(text, integer) && integer != kNotAnInteger) return TVariant(integer);
  double number = 0;
  if (TryStrToFloat(text, number) && number != kNotAFloat) return TVariant(number);
  if (SameText(text, "TRUE")) return TVariant(true);
  if (SameText(text, "FALSE")) return TVariant(false);
  return TVariant(text);
}

bool TSetVariableAction::IsPasswordVariable(const std::string& name) {
  try {
    return !name.empty() && GetVariableType(name) == btPassword;
  } catch (const std::exception&) {
    return false;
  }
}

std::string TSetVariableAction::GetToken() const { return EncryptString(NewValue); }

void TSetVariableAction::SetToken(const std::string& value) { NewValue = DecryptString(value); }

std::string TSetVariableAction::GetFormattedDescription() {
  if (ApplyToExisting && Modifier != smNone) {
    return Joined({InternalGetActionName(), " [ ", ModifierWord(Modifier), " variable ", VariableName, " ]"});
  }
  if (ApplyToExisting) return Joined({"Force variable ", VariableName, " to a ", ForceTypeWord(ForceType)});
  const std::string_view shown = ForceType == ftPassword ? std::string_view(kSecretMask) : std::string_view(NewValue);
  return Joined({InternalGetActionName(), " ", VariableName, " to ", ModifierWord(Modifier), "[ ", shown, " ]"});
}

void TSetVariableAction::GetPropertyAlias(TStringList& list) {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Variable]", "VariableName=Variable Name", "NewValue=New Value", "Modifier=Modifier",
                           "ApplyToExisting=Apply To Existing", "ForceType=Force Type",
                           "DoExpandExpression=Expand Expression"}) {
    list.Add(line);
  }
}

void TSetVariableAction::GetPropertyHelp(TStringList& list) {
  TKWAction::GetPropertyHelp(list);
  list.Add("VariableName=The name of the variable to set");
  list.Add("NewValue=The new value to set the variable to, this may include variables (e.g %PROJECTDIR%\\test ");
  list.Add("Modifier=Modifiers can change the value in some way - for example the Trim modifier will remove white "
           "space from the variable on both the left and right hand side before setting the value");
  list.Add("ApplyToExisting=The modifier is applied to the current value of the variable, rather than using the New "
           "Value");
  list.Add("ForceType=Use this to force Tessera to set the variable as a specific type (eg. Integer, Boolean).  Use "
           "this when the variable is going to be used in a script or the condition property of an action");
  list.Add("DoExpandExpression=Variables in the New Value field will be expanded if this option is checked");
}

bool TSetVariableAction::HoldsSecret(const std::string& name) {
  auto nameSpace = GetVariableNameSpace();
  std::shared_ptr<IVariable> variable;
  return nameSpace && nameSpace->TryResolveVariable(name, variable) && variable && variable->GetHoldsSecret();
}

bool TSetVariableAction::SourceText(std::string& text, bool& secret) {
  if (ApplyToExisting) {
    text = ExpandExpression("%" + VariableName + "%", true, secret);
    secret = secret || HoldsSecret(VariableName);
    return true;
  }
  if (!DoExpandExpression) {
    text = NewValue;
    return true;
  }
  std::string name;
  if (SingleReference(NewValue, name)) {
    const TVariant value = GetVariableValue(name);
    text = GetVariableAsString(name);
    secret = HoldsSecret(name);
    if (value.VarType() == varDate && ForceType == ftDateTime) {
      SetVariable(VariableName, value, secret);
      SendMessage("Variable " + VariableName + " set to (datetime): " + (secret ? std::string(kSecretMask) : text),
                  TStatusTag::Information);
      return false;
    }
    return true;
  }
  // The expansion notes every read of a variable that holds a secret, members and copies too.
  text = ExpandExpression(NewValue, true, secret);
  return true;
}

void TSetVariableAction::StoreValue(IVariableNameSpace& nameSpace, IVariable& variable, const std::string& text,
                                    bool secret) {
  const std::string_view shown = secret ? std::string_view(kSecretMask) : std::string_view(text);
  switch (ForceType) {
    case ftDefault:
      nameSpace.AssignToVariable(variable, CreateValueType(text), secret);
      SendMessage(SetMessage(VariableName, "", shown), TStatusTag::Information);
      return;
    case ftString:
      nameSpace.AssignToVariable(variable, TVariant(text), secret);
      SendMessage(SetMessage(VariableName, " (string)", shown), TStatusTag::Information);
      return;
    case ftInteger:
      nameSpace.AssignToVariable(variable, TVariant(int32_t(StrToInt(text))), secret);
      SendMessage(SetMessage(VariableName, " (integer)", shown), TStatusTag::Information);
      return;
    case ftFloat:
      nameSpace.AssignToVariable(variable, TVariant(StrToFloat(text)), secret);
      SendMessage(SetMessage(VariableName, " (float)", shown), TStatusTag::Information);
      return;
    case ftBoolean:
      nameSpace.AssignToVariable(variable, TVariant(StrToBool(text)), secret);
      SendMessage(SetMessage(VariableName, " (boolean)", shown), TStatusTag::Information);
      return;
    case ftDateTime:
      nameSpace.AssignToVariable(variable, TVariant::FromDate(StrToDateTime(text)), secret);
      SendMessage(SetMessage(VariableName, " (datetime)", shown), TStatusTag::Information);
      return;
    case ftPassword:
      nameSpace.AssignToVariable(variable, TVariant(text), true);
      SendMessage(SetMessage(VariableName, " (password)", "****"), TStatusTag::Information);
      return;
  }
}

bool TSetVariableAction::Execute() {
  std::string source;
  std::string modified;
  // What is stored: the source itself unless a modifier changes it, so most sets copy no value.
  const std::string* text = nullptr;
  bool secret = false;
  try {
    if (VariableName.empty()) throw EFailAction("No Variable specified");
    // Looked up once: the checks and the assignment all concern this variable.
    const auto nameSpace = GetVariableNameSpace();
    const auto variable = nameSpace ? nameSpace->ResolveVariable(VariableName) : nullptr;
    if (!variable) throw EFailAction("Variable " + VariableName + " no longer defined.");
    if (!SourceText(source, secret)) return true;
    if (Modifier == smNone) {
      text = &source;
    } else {
      modified = ApplyModifier(source);
      text = &modified;
    }
    secret = secret || Modifier == smDecrypt || ForceType == ftPassword ||
             variable->GetVariableType() == btPassword;
    StoreValue(*nameSpace, *variable, *text, secret);
    // Made once: every set ends with it.
    static const std::string success = "Success";
    SendMessage(success, TStatusTag::Success);
    return true;
  } catch (const std::exception& e) {
    secret = secret || ForceType == ftPassword || IsPasswordVariable(VariableName);
    SendMessage("Unable to Set Variable : " + VariableName + " to : " + (secret ? std::string(kSecretMask) : NewValue),
                TStatusTag::Error);
    // A conversion error quotes the value it could not read.
    const std::string_view stored = text ? std::string_view(*text) : std::string_view();
    SendMessage(secret ? MaskSecret(MaskSecret(e.what(), stored), source) : std::string(e.what()), TStatusTag::Error);
    return false;
  }
}

void RegisterSetVariableAction() {
  RegisterEngineActionType<TSetVariableAction>("Variables", "HSETVARIABLE");
}

}  // namespace quillon
