/*
 * Gives scripts and native code access to a package action through one context object. A table of
 * names and functions drives the script side: GetIDOfName turns a name into a table position, and
 * InvokeMethodOrGet calls the function at that position with the context itself. Most functions
 * convert the arguments and pass them to the action information that Info() finds, so Bind has to
 * come first. The validate and mailbox kinds use tables of their own that start with the common
 * members.
 */
#include "core/actions/custom/context/context_objects.h"

#include <cstdint>

#include "core/actions/custom/context/mailbox.h"
#include "core/base/exception.h"
#include "core/base/interface.h"
#include "core/base/names.h"

namespace quillon {

namespace {

using TArgs = std::vector<TVariant>;
using TMember = TCustomActionContext::TMember;

// These three readers make trailing script arguments optional: a missing one counts as empty text,
// false or 0.
std::string Text(const TArgs& args, size_t index) { return index < args.size() ? args[index].ToString() : std::string(); }
bool Flag(const TArgs& args, size_t index) { return index < args.size() && args[index].ToBoolean(); }
int32_t Number(const TArgs& args, size_t index) { return index < args.size() ? args[index].ToInteger() : 0; }

TVariant Object(std::shared_ptr<IInterface> object) { return TVariant::FromDispatch(std::move(object)); }

// The expanded text on success, Null when the expansion failed (the action logged why).
TVariant Expanded(bool ok, std::string text) { return ok ? TVariant(std::move(text)) : TVariant::Null(); }

// Table order fixes the member numbers, since a number is the position plus one: ActionInfo is 1
// and SetLogTitle, the last, is 26. A member inserted here shifts those after it, including the
// ones the kinds append.
std::vector<TMember> CommonMembers() {
  return {
      {"ActionInfo", [](TCustomActionContext& c, const TArgs&) { return Object(c.GetActionInfo()); }},
      {"Properties", [](TCustomActionContext& c, const TArgs&) { return Object(c.GetProperties()); }},
      {"PropertySetService", [](TCustomActionContext& c, const TArgs&) { return Object(c.GetPropertySetService()); }},
      {"ProjectObjectService",
       [](TCustomActionContext& c, const TArgs&) { return Object(c.GetProjectObjectService()); }},
      {"FileSetService", [](TCustomActionContext& c, const TArgs&) { return Object(c.GetFileSetService()); }},
      {"SendLogMessage",
       [](TCustomActionContext& c, const TArgs& a) {
         // Read as 64 bits and then narrowed, so a value above the signed 32-bit range, such as
         // 2147483648, keeps its bits.
         c.Info().PrivateSendLogMessage(Text(a, 0), a.size() > 1 ? static_cast<uint32_t>(a[1].ToInt64()) : 0);
         return TVariant();
       }},
      {"SendProgressMessage",
       [](TCustomActionContext& c, const TArgs& a) {
         c.Info().PrivateSendProgressMessage(Text(a, 0), Number(a, 1));
         return TVariant();
       }},
      {"ExecuteScriptEvent",
       [](TCustomActionContext& c, const TArgs& a) { return TVariant(c.Info().PrivateExecuteScriptEvent(Text(a, 0))); }},
      {"ExpandExpression",
       [](TCustomActionContext& c, const TArgs& a) {
         return TVariant(c.Info().PrivateExpandExpression(Text(a, 0), Flag(a, 1)));
       }},
      {"TryExpandExpression",
       [](TCustomActionContext& c, const TArgs& a) {
         std::string text;
         // Kept as a separate statement: inside the Expanded call, the text could be moved out
         // before the expansion had filled it, because the order of evaluating arguments is not
         // fixed.
         const bool ok = c.Info().PrivateTryExpandExpression(Text(a, 0), Text(a, 1), Flag(a, 2), text);
         return Expanded(ok, std::move(text));
       }},
      {"ScriptEvents", [](TCustomActionContext& c, const TArgs&) { return Object(c.Info().GetScriptEvents()); }},
      {"SendValidationErrorMessage",
       [](TCustomActionContext& c, const TArgs& a) {
         c.Info().PrivateSendValidationErrorMessage(Text(a, 0), Text(a, 1));
         return TVariant();
       }},
      {"GetVariablesList",
       [](TCustomActionContext& c, const TArgs& a) { return Object(c.Info().PrivateGetVariablesList(Flag(a, 0))); }},
      {"SetVariable",
       [](TCustomActionContext& c, const TArgs& a) {
         // The value is passed on as a variant rather than as text, so its type is not flattened
         // here; a missing value becomes a default variant.
         c.Info().PrivateSetVariable(Text(a, 0), a.size() > 1 ? a[1] : TVariant());
         return TVariant();
       }},
      {"GetOptionsObject",
       [](TCustomActionContext& c, const TArgs& a) {
         return Object(c.Info().PrivateGetOptionsObject(Text(a, 0), Text(a, 1)));
       }},
      {"TryExpandExpressionValidate",
       [](TCustomActionContext& c, const TArgs& a) {
         std::string text;
         const bool ok = c.Info().PrivateTryExpandExpressionValidate(Text(a, 0), Text(a, 1), Flag(a, 2), text);
         return Expanded(ok, std::move(text));
       }},
      {"DecryptString", [](TCustomActionContext& c, const TArgs& a) { return TVariant(c.Info().DecryptString(Text(a, 0))); }},
      {"EncryptString", [](TCustomActionContext& c, const TArgs& a) { return TVariant(c.Info().EncryptString(Text(a, 0))); }},
      {"GetVariable", [](TCustomActionContext& c, const TArgs& a) { return c.Info().PrivateGetVariable(Text(a, 0)); }},
      {"IsStopSignalled", [](TCustomActionContext& c, const TArgs&) { return TVariant(c.Info().GetIsStopSignalled()); }},
      {"StartMessageGroup",
       [](TCustomActionContext& c, const TArgs& a) {
         c.Info().PrivateStartMessageGroup(Text(a, 0));
         return TVariant();
       }},
      {"EndMessageGroup",
       [](TCustomActionContext& c, const TArgs&) {
         c.Info().PrivateEndMessageGroup();
         return TVariant();
       }},
      {"SendOptionsValidationError",
       [](TCustomActionContext& c, const TArgs& a) {
         c.Info().PrivateSendOptionsValidationError(Text(a, 0));
         return TVariant();
       }},
      {"SendStringMetric",
       [](TCustomActionContext& c, const TArgs& a) {
         c.Info().PrivateSendStringMetric(Text(a, 0), Text(a, 1), Text(a, 2));
         return TVariant();
       }},
      {"SendIntegerMetric",
       [](TCustomActionContext& c, const TArgs& a) {
         c.Info().PrivateSendIntegerMetric(Text(a, 0), Text(a, 1), Number(a, 2));
         return TVariant();
       }},
      {"SetLogTitle",
       [](TCustomActionContext& c, const TArgs& a) {
         c.Info().PrivateSetLogTitle(Text(a, 0));
         return TVariant();
       }},
  };
}

// Built on the first call and then shared by the contexts without members of their own, which are
// the execute and design-time kinds.
const std::vector<TMember>& CommonMemberTable() {
  static const std::vector<TMember> table = CommonMembers();
  return table;
}

// The common members followed by a kind's own.
std::vector<TMember> WithCommonMembers(std::vector<TMember> ownMembers) {
  // Builds a fresh copy of the common members, because the result is a separate table with a
  // kind's own entries at the end.
  std::vector<TMember> table = CommonMembers();
  for (TMember& member : ownMembers) table.push_back(std::move(member));
  return table;
}

}  // namespace

TCustomActionContext::TCustomActionContext() : members_(&CommonMemberTable()) {}

// Only the address is stored, so the table must outlive the context; the function-level statics
// below do.
TCustomActionContext::TCustomActionContext(const std::vector<TMember>& members) : members_(&members) {}

void TCustomActionContext::Bind(const std::shared_ptr<IInterface>& actionInfo,
                                const std::shared_ptr<IPropertyStore>& properties,
                                const std::shared_ptr<IInterface>& propertySetService,
                                const std::shared_ptr<IInterface>& projectObjectService,
                                const std::shared_ptr<IInterface>& fileSetService) {
  // A second Bind replaces all five references; nothing is merged with the earlier ones.
  actionInfo_ = actionInfo;
  properties_ = properties;
  propertySetService_ = propertySetService;
  projectObjectService_ = projectObjectService;
  fileSetService_ = fileSetService;
}

std::shared_ptr<IActionInfo> TCustomActionContext::GetActionInfo() { return Supports<IActionInfo>(actionInfo_); }

// The cast gives null both for an unbound context and for an object without the private interface,
// so both cases raise the same error.
IActionInfoPrivate& TCustomActionContext::Info() {
  auto* info = dynamic_cast<IActionInfoPrivate*>(actionInfo_.get());
  if (!info) throw EAssertionFailed("The action context is not bound to an action");
  return *info;
}

DISPID TCustomActionContext::GetIDOfName(std::string_view name) {
  // The first match wins, so an own member named like a common one would never be reached.
  for (size_t i = 0; i < members_->size(); ++i) {
    // Numbers start at 1, which leaves 0 unused; InvokeMethodOrGet subtracts the 1 again.
    if (SameText((*members_)[i].Name, name)) return static_cast<DISPID>(i + 1);
  }
  return DISPID_UNKNOWN;
}

TDispatchMemberKind TCustomActionContext::GetMemberKind(DISPID id) {
  // Also turns away DISPID_UNKNOWN, which is -1, before it could be used as an index.
  if (id < 1 || static_cast<size_t>(id) > members_->size()) return TDispatchMemberKind::Unknown;
  // A new member that is to be read as a value must be listed here too, or it is reported as a
  // method. "Mailbox" matches only in the mailbox table, as the other tables have no such entry.
  static constexpr std::string_view kValues[] = {"ActionInfo",     "Properties",   "PropertySetService",
                                                 "ProjectObjectService", "FileSetService", "ScriptEvents",
                                                 "IsStopSignalled", "Mailbox"};
  for (std::string_view value : kValues) {
    // An exact comparison is enough: both names come from the code, not from the script, whose
    // spelling was settled in GetIDOfName.
    if ((*members_)[static_cast<size_t>(id) - 1].Name == value) return TDispatchMemberKind::Property;
  }
  return TDispatchMemberKind::Method;
}

bool TCustomActionContext::InvokeMethodOrGet(DISPID id, TVariant& result, const std::vector<TVariant>& args) {
  if (id < 1 || static_cast<size_t>(id) > members_->size()) return false;
  // An exception from the member, such as the one Info() throws, passes through to the caller.
  result = (*members_)[static_cast<size_t>(id) - 1].Call(*this, args);
  return true;
}

namespace {

// AddValidationError follows the 26 common members and so gets number 27. Mailbox has 27 in its
// own table, so a number must not be carried from one kind of context to another.
const std::vector<TMember>& ValidateMembers() {
  static const std::vector<TMember> table =
      WithCommonMembers({{"AddValidationError", [](TCustomActionContext& c, const TArgs& a) {
                           // The cast holds because only the validate context's constructor passes
                           // this table on; with another kind of context it would throw.
                           dynamic_cast<TCustomActionValidateContext&>(c).AddValidationError(Text(a, 0), Text(a, 1));
                           return TVariant();
                         }}});
  return table;
}

const std::vector<TMember>& MailboxMembers() {
  static const std::vector<TMember> table =
      WithCommonMembers({{"Mailbox", [](TCustomActionContext& c, const TArgs&) {
                           return Object(dynamic_cast<TCustomActionMailboxContext&>(c).GetMailbox());
                         }}});
  return table;
}

}  // namespace

TCustomActionValidateContext::TCustomActionValidateContext() : TCustomActionContext(ValidateMembers()) {}

// Ends in the same private call as the script member SendValidationErrorMessage, and likewise
// needs a bound context.
void TCustomActionValidateContext::AddValidationError(const std::string& caption, const std::string& message) {
  Info().PrivateSendValidationErrorMessage(caption, message);
}

TCustomActionMailboxContext::TCustomActionMailboxContext() : TCustomActionContext(MailboxMembers()) {}

std::shared_ptr<ICustomActionMailbox> TCustomActionMailboxContext::GetMailbox() {
  // Later calls return the same mailbox, so the action that opens it and the script that posts
  // share one. Until it is opened, posting returns false.
  if (!mailbox_) mailbox_ = NewCustomActionMailbox();
  return mailbox_;
}

}  // namespace quillon
