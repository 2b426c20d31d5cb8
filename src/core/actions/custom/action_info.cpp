/*
 * Lets scripts call an action's information object by member name. A constant table pairs each
 * name with a small function that unpacks the script's arguments, calls TActionInfoBase and packs
 * the answer into a variant. A member's position in the table is its identity: GetIDOfName adds it
 * to a base number, and GetMemberKind and InvokeMethodOrGet subtract that base to find the row
 * again. Arguments a script leaves out turn into empty or zero values, and surplus ones are not
 * read.
 */
#include "core/actions/custom/action_info.h"

#include <array>
#include <string>

#include "core/actions/base_action.h"

namespace quillon {

namespace {

using TInfoArgs = std::vector<TVariant>;
using TInfoCall = TVariant (*)(TActionInfoBase&, const TInfoArgs&);

// One row of the member table. Call is a plain function pointer, so the lambdas in the rows cannot
// capture anything and get the object and the arguments as parameters. The table states its size
// as 49: one row too many does not compile, but one too few leaves a last row with an empty name
// and a null Call, so the number has to change together with the rows.
struct TInfoMember {
  std::string_view Name;
  TInfoCall Call;
};

// The bounds check lets a script omit trailing arguments: with one argument given, index 1 yields
// an empty string instead of reading past the vector.
std::string InfoText(const TInfoArgs& a, size_t i) { return i < a.size() ? a[i].ToString() : std::string(); }
// An omitted flag counts as false, so "Set_Enabled" without an argument disables the action, and
// "PrivateExpandExpression" with the text alone expands without raising errors.
bool InfoFlag(const TInfoArgs& a, size_t i) { return i < a.size() && a[i].ToBoolean(); }
// An omitted number is 0, which the setters pass on like a 0 the script wrote itself.
int32_t InfoNumber(const TInfoArgs& a, size_t i) { return i < a.size() ? a[i].ToInteger() : 0; }
// Members without an answer return this default variant, because each row must yield a value for
// InvokeMethodOrGet to assign.
TVariant InfoNone() { return TVariant(); }
// Takes the pointer by value, so results of different interface types convert to the common base
// here, and the reference is then moved into the variant.
TVariant InfoObject(std::shared_ptr<IInterface> object) { return TVariant::FromDispatch(std::move(object)); }

// The text a by-reference fourth argument would receive is not written back: arguments reach
// members as copies. The call answers the success flag.
TVariant InfoTryExpand(TActionInfoBase& i, const TInfoArgs& a, bool validate) {
  // Needed only as the target of the output parameter; it is dropped on return.
  std::string text;
  // Both calls take the same arguments and differ in how they fail: the validating one also
  // records the reason as a validation line on the action.
  return TVariant(validate ? i.PrivateTryExpandExpressionValidate(InfoText(a, 0), InfoText(a, 1), InfoFlag(a, 2), text)
                           : i.PrivateTryExpandExpression(InfoText(a, 0), InfoText(a, 1), InfoFlag(a, 2), text));
}

// In interface order: the action information's operations without its environment block,
// then the private operations.
constexpr std::array<TInfoMember, 49> kInfoMembers = {{
    {"Get_Enabled", [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetEnabled()); }},
    {"Set_Enabled", [](TActionInfoBase& i, const TInfoArgs& a) { i.SetEnabled(InfoFlag(a, 0)); return InfoNone(); }},
    {"Get_IgnoreFailure", [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetIgnoreFailure()); }},
    {"Set_IgnoreFailure", [](TActionInfoBase& i, const TInfoArgs& a) { i.SetIgnoreFailure(InfoFlag(a, 0)); return InfoNone(); }},
    {"Get_Description", [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetDescription()); }},
    {"Set_Description", [](TActionInfoBase& i, const TInfoArgs& a) { i.SetDescription(InfoText(a, 0)); return InfoNone(); }},
    {"Get_Comment", [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetComment()); }},
    {"Set_Comment", [](TActionInfoBase& i, const TInfoArgs& a) { i.SetComment(InfoText(a, 0)); return InfoNone(); }},
    {"Get_PauseInterval", [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetPauseInterval()); }},
    {"Set_PauseInterval", [](TActionInfoBase& i, const TInfoArgs& a) { i.SetPauseInterval(InfoNumber(a, 0)); return InfoNone(); }},
    {"Get_MaxRetryAttempts", [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetMaxRetryAttempts()); }},
    {"Set_MaxRetryAttempts",
     [](TActionInfoBase& i, const TInfoArgs& a) { i.SetMaxRetryAttempts(InfoNumber(a, 0)); return InfoNone(); }},
    {"Get_RetryPauseInterval", [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetRetryPauseInterval()); }},
    {"Set_RetryPauseInterval",
     [](TActionInfoBase& i, const TInfoArgs& a) { i.SetRetryPauseInterval(InfoNumber(a, 0)); return InfoNone(); }},
    {"Get_SuppressStatusMessages",
     [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetSuppressStatusMessages()); }},
    {"Set_SuppressStatusMessages",
     [](TActionInfoBase& i, const TInfoArgs& a) { i.SetSuppressStatusMessages(InfoFlag(a, 0)); return InfoNone(); }},
    {"Get_LogToVariable", [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetLogToVariable()); }},
    {"Set_LogToVariable", [](TActionInfoBase& i, const TInfoArgs& a) { i.SetLogToVariable(InfoText(a, 0)); return InfoNone(); }},
    {"Get_ExecuteConditionScriptText",
     [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetExecuteConditionScriptText()); }},
    {"Set_ExecuteConditionScriptText",
     [](TActionInfoBase& i, const TInfoArgs& a) { i.SetExecuteConditionScriptText(InfoText(a, 0)); return InfoNone(); }},
    {"Get_ExecuteConditionScriptLang",
     [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetExecuteConditionScriptLang()); }},
    {"Set_ExecuteConditionScriptLang",
     [](TActionInfoBase& i, const TInfoArgs& a) { i.SetExecuteConditionScriptLang(InfoText(a, 0)); return InfoNone(); }},
    {"Get_Copyright", [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetCopyright()); }},
    {"Get_CanTimeout", [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetCanTimeout()); }},
    {"Get_EnableTimeout", [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetEnableTimeout()); }},
    {"Set_EnableTimeout", [](TActionInfoBase& i, const TInfoArgs& a) { i.SetEnableTimeout(InfoFlag(a, 0)); return InfoNone(); }},
    {"Get_TimeoutLength", [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetTimeoutLength()); }},
    {"Set_TimeoutLength", [](TActionInfoBase& i, const TInfoArgs& a) { i.SetTimeoutLength(InfoNumber(a, 0)); return InfoNone(); }},
    {"PrivateSendLogMessage",
     [](TActionInfoBase& i, const TInfoArgs& a) {
       // The tag goes through 64 bits because it is unsigned: 4294967295 would not fit the signed
       // 32-bit conversion of InfoNumber. A script's -1 arrives as that same number, and
       // TActionInfoBase then treats it as an Information message. An omitted tag is 0.
       i.PrivateSendLogMessage(InfoText(a, 0), a.size() > 1 ? static_cast<uint32_t>(a[1].ToInt64()) : 0);
       return InfoNone();
     }},
    {"PrivateSendProgressMessage",
     [](TActionInfoBase& i, const TInfoArgs& a) { i.PrivateSendProgressMessage(InfoText(a, 0), InfoNumber(a, 1)); return InfoNone(); }},
    {"PrivateExecuteScriptEvent",
     [](TActionInfoBase& i, const TInfoArgs& a) { return TVariant(i.PrivateExecuteScriptEvent(InfoText(a, 0))); }},
    {"PrivateExpandExpression",
     [](TActionInfoBase& i, const TInfoArgs& a) { return TVariant(i.PrivateExpandExpression(InfoText(a, 0), InfoFlag(a, 1))); }},
    {"PrivateTryExpandExpression", [](TActionInfoBase& i, const TInfoArgs& a) { return InfoTryExpand(i, a, false); }},
    {"GetScriptEvents", [](TActionInfoBase& i, const TInfoArgs&) { return InfoObject(i.GetScriptEvents()); }},
    {"PrivateSendValidationErrorMessage",
     [](TActionInfoBase& i, const TInfoArgs& a) {
       // The first argument is the caption and the second the message; either may be missing and
       // is then empty.
       i.PrivateSendValidationErrorMessage(InfoText(a, 0), InfoText(a, 1));
       return InfoNone();
     }},
    {"PrivateGetVariablesList",
     [](TActionInfoBase& i, const TInfoArgs& a) { return InfoObject(i.PrivateGetVariablesList(InfoFlag(a, 0))); }},
    {"PrivateSetVariable",
     [](TActionInfoBase& i, const TInfoArgs& a) {
       // The value is handed on as the variant it came in, not turned into text, so a number stays
       // a number. An omitted value is a default variant.
       i.PrivateSetVariable(InfoText(a, 0), a.size() > 1 ? a[1] : TVariant());
       return InfoNone();
     }},
    {"PrivateGetOptionsObject",
     [](TActionInfoBase& i, const TInfoArgs& a) { return InfoObject(i.PrivateGetOptionsObject(InfoText(a, 0), InfoText(a, 1))); }},
    {"PrivateTryExpandExpressionValidate", [](TActionInfoBase& i, const TInfoArgs& a) { return InfoTryExpand(i, a, true); }},
    {"DecryptString", [](TActionInfoBase& i, const TInfoArgs& a) { return TVariant(i.DecryptString(InfoText(a, 0))); }},
    {"EncryptString", [](TActionInfoBase& i, const TInfoArgs& a) { return TVariant(i.EncryptString(InfoText(a, 0))); }},
    {"PrivateGetVariable", [](TActionInfoBase& i, const TInfoArgs& a) { return i.PrivateGetVariable(InfoText(a, 0)); }},
    {"Get_IsStopSignalled", [](TActionInfoBase& i, const TInfoArgs&) { return TVariant(i.GetIsStopSignalled()); }},
    {"PrivateStartMessageGroup",
     [](TActionInfoBase& i, const TInfoArgs& a) { i.PrivateStartMessageGroup(InfoText(a, 0)); return InfoNone(); }},
    {"PrivateEndMessageGroup", [](TActionInfoBase& i, const TInfoArgs&) { i.PrivateEndMessageGroup(); return InfoNone(); }},
    {"PrivateSendOptionsValidationError",
     [](TActionInfoBase& i, const TInfoArgs& a) { i.PrivateSendOptionsValidationError(InfoText(a, 0)); return InfoNone(); }},
    {"PrivateSendStringMetric",
     [](TActionInfoBase& i, const TInfoArgs& a) {
       // The three texts are category, name and value, in that order.
       i.PrivateSendStringMetric(InfoText(a, 0), InfoText(a, 1), InfoText(a, 2));
       return InfoNone();
     }},
    {"PrivateSendIntegerMetric",
     [](TActionInfoBase& i, const TInfoArgs& a) {
       // Same order as the string metric, but the value is converted to a 32-bit integer, and is 0
       // when left out.
       i.PrivateSendIntegerMetric(InfoText(a, 0), InfoText(a, 1), InfoNumber(a, 2));
       return InfoNone();
     }},
    {"PrivateSetLogTitle", [](TActionInfoBase& i, const TInfoArgs& a) { i.PrivateSetLogTitle(InfoText(a, 0)); return InfoNone(); }},
}};

// ID of the first row. Each row's ID follows from its position: "Set_IgnoreFailure" is at index 3
// and so has ID 203. A row inserted in the middle shifts the IDs of all rows after it, so new
// members belong at the end.
constexpr DISPID kFirstInfoMember = 200;

}  // namespace

// The property store is moved on and shared, while the base keeps only a weak reference to the
// action; creating this object therefore does not prolong the action's life.
TKWActionInfo::TKWActionInfo(const std::shared_ptr<TKWAction>& action, std::shared_ptr<IPropertyStore> properties)
    : TActionInfoBase(action, std::move(properties)) {}

// A linear search that compares the whole name including letter case: "get_enabled" does not match
// "Get_Enabled" and ends in DISPID_UNKNOWN.
DISPID TKWActionInfo::GetIDOfName(std::string_view name) {
  for (size_t i = 0; i < kInfoMembers.size(); ++i) {
    if (kInfoMembers[i].Name == name) return kFirstInfoMember + static_cast<DISPID>(i);
  }
  return DISPID_UNKNOWN;
}

// The range test mirrors the one in InvokeMethodOrGet, so an ID is reported as a method exactly
// when it can be invoked. With 49 rows that is 200 to 248; 249 gives index 49 and is unknown.
TDispatchMemberKind TKWActionInfo::GetMemberKind(DISPID id) {
  const DISPID index = id - kFirstInfoMember;
  return index >= 0 && static_cast<size_t>(index) < kInfoMembers.size() ? TDispatchMemberKind::Method
                                                                         : TDispatchMemberKind::Unknown;
}

bool TKWActionInfo::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  const DISPID index = id - kFirstInfoMember;
  // The sign is tested before the cast to an unsigned size. For a foreign ID the result is left
  // untouched and false tells the caller that nothing was called.
  if (index < 0 || static_cast<size_t>(index) >= kInfoMembers.size()) return false;
  // The result is assigned only after the member has returned. If the member throws, for instance
  // because the action is gone, the exception passes through and the result keeps its former
  // value.
  result = kInfoMembers[static_cast<size_t>(index)].Call(*this, args);
  return true;
}

}  // namespace quillon
