/*
 * Gives an action definition its behaviour beyond plain field access: how its kind and base type
 * steer its scripts, how named members are created and found, and how its description text is
 * built. New events and pages are resolved from the TCoreIoC container, named, and then added to
 * their list. Setting a kind or base type can discard scripts, so those setters belong before any
 * script editing. Pages may start as proxies that are later swapped for the package's shared
 * pages. Script building and XML reading and writing work on the same fields.
 */
#include "core/actions/custom/action_def.h"

#include <utility>

#include "core/actions/custom/options_def.h"
#include "core/actions/custom/package_validation.h"
#include "core/actions/custom/user_package_def.h"
#include "core/base/datetime.h"
#include "core/base/guid.h"
#include "core/base/names.h"
#include "core/ioc/core_ioc.h"
#include "core/utils/string_replace.h"

namespace quillon {

namespace {

// The text a description shows for a property without a default value. Types not listed give an
// empty string, so their placeholder simply disappears.
std::string EmptyValueOf(TKWUserActionPropertyType type) {
  switch (type) {
    case TKWUserActionPropertyType::ptInteger: return "0";
    case TKWUserActionPropertyType::ptBoolean: return "False";
    case TKWUserActionPropertyType::ptDateTime: return DateTimeToStr(TDateTime(0));
    case TKWUserActionPropertyType::ptDouble: return "0.0";
    default: return {};
  }
}

// Adapts GetName to the callable that the definition lists take for searching and for making names
// unique.
template <class T>
std::string NameOf(T& member) {
  return member.GetName();
}

}  // namespace

TKWUserActionDef::TKWUserActionDef(std::string fileName) : fileName_(std::move(fileName)) {
  // baseType_ already equals StandardAction here, but scripts_ is still empty, so the setter does
  // not return early and the first scripts get built.
  SetBaseType(StandardAction);
}

// A COM or .NET kind loses every script, "CommonScript" included. A switch to a script kind adds
// none: a new definition set to atScript still holds only "CommonScript" until
// RebuildDefaultScripts runs or the base type changes.
void TKWUserActionDef::SetActionImplType(TKWUserActionImplType value) {
  if (value == actionImplType_) return;
  actionImplType_ = value;
  if (value == atComObject || value == atDotNet) scripts_.Clear();
}

void TKWUserActionDef::SetBaseType(TKWUserActionBaseType value) {
  // Setting the same base type again must not throw away edited scripts. With an empty list the
  // call goes through and rebuilds them.
  if (value == baseType_ && scripts_.Count() > 0) return;
  baseType_ = value;
  RebuildDefaultScripts();
}

TKWUserActionDef::TProperty TKWUserActionDef::FindProperty(std::string_view name) {
  return property_list::Find(properties_, name);
}

TKWUserActionDef::TProperty TKWUserActionDef::NewProperty(const std::string& name, TKWUserActionPropertyType type,
                                                          bool required) {
  return property_list::New(properties_, name, type, required);
}

TKWUserActionDef::TProperty TKWUserActionDef::InsertProperty(const TProperty& before, const std::string& name,
                                                             TKWUserActionPropertyType type, bool required) {
  return property_list::Insert(properties_, before, name, type, required);
}

// Fills the placeholders in list order. With the format "{Action Name}: {Count}", the name "Copy"
// and an integer property Count without a default, the result is "Copy: 0". Each pass works on the
// text already filled in, so a default value that itself contains a later property's placeholder
// is expanded too.
std::string TKWUserActionDef::GetFormattedDescription() {
  if (descriptionFormat_.empty()) return actionName_;
  std::string text = FastReplace(descriptionFormat_, "{Action Name}", actionName_, false);
  for (const TProperty& property : properties_.Items()) {
    const auto brace = text.find('{');
    // Without a brace no placeholder can be left, so the remaining properties need no look.
    if (brace == std::string::npos) break;
    const std::string token = "{" + property->GetName() + "}";
    // The search ignores ASCII case. Upper-casing ASCII keeps the length, so the brace offset also
    // holds in the upper-cased copy.
    if (UpperAscii(text).find(UpperAscii(token), brace) == std::string::npos) continue;
    std::string value = property->GetDefaultValue();
    if (value.empty()) value = EmptyValueOf(property->GetPropertyType());
    text = FastReplace(text, token, value, false);
  }
  return FastReplace(text, "\r\n", " ", true);
}

TKWUserActionDef::TEvent TKWUserActionDef::FindEvent(std::string_view name) {
  return events_.Find(name, NameOf<IKWUserActionEventDef>);
}

// The name may be altered to keep it unique, so callers should read it back from the event.
// InsertEvent, by contrast, throws on a name already taken.
TKWUserActionDef::TEvent TKWUserActionDef::NewEvent(const std::string& name) {
  auto event = TCoreIoC::Resolve<IKWUserActionEventDef>();
  event->SetName(events_.UniqueName(name, NameOf<IKWUserActionEventDef>));
  events_.Add(event);
  return event;
}

TKWUserActionDef::TEvent TKWUserActionDef::InsertEvent(const TEvent& before, const std::string& name) {
  if (FindEvent(name)) throw Exception("Event : " + name + " - already exists!");
  auto event = TCoreIoC::Resolve<IKWUserActionEventDef>();
  event->SetName(name);
  events_.InsertBefore(before, event);
  return event;
}

TKWUserActionDef::TPage TKWUserActionDef::FindPropertyPage(std::string_view name) {
  return propertyPages_.Find(name, NameOf<IKWUserActionPropertyPageDef>);
}

TKWUserActionDef::TPage TKWUserActionDef::NewPropertyPage(const std::string& name) {
  auto page = TCoreIoC::Resolve<IKWUserActionPropertyPageDef>();
  page->SetName(propertyPages_.UniqueName(name, NameOf<IKWUserActionPropertyPageDef>));
  propertyPages_.Add(page);
  return page;
}

std::shared_ptr<IKWUserPropPageWithScriptDef> TKWUserActionDef::NewSharedPageProxy(const std::string& name) {
  auto proxy = std::dynamic_pointer_cast<IKWUserPropPageWithScriptDef>(
      TCoreIoC::Resolve<IKWUserActionPropertyPageProxyDef>());
  // The cast gives null when the registered proxy class does not also implement the scripted page
  // interface; the check stops a null page from entering the list.
  if (!proxy) throw Exception("The shared page proxy registered is not a property page");
  // The name set here is the one ResolveSharedPageProxies looks up in the package.
  proxy->SetName(propertyPages_.UniqueName(name, NameOf<IKWUserActionPropertyPageDef>));
  propertyPages_.Add(proxy);
  return proxy;
}

// Swaps each proxy for the package's page at the same index, so the order and number of pages stay
// as they were.
void TKWUserActionDef::ResolveSharedPageProxies(IKWUserActionPackageDef& package) {
  for (int32_t i = 0; i < propertyPages_.Count(); ++i) {
    const TPage& entry = propertyPages_.At(i);
    if (!entry->GetIsSharedPageProxy()) continue;
    // A proxy whose page the package lacks stays, so saving keeps the reference.
    if (auto shared = package.FindSharedPropertyPage(entry->GetName())) propertyPages_.Set(i, shared);
  }
}

// For atScript the pages share the event scripts' language. For atRuntimeScript the two are
// separate, and the result can be empty. Other kinds fall back, so a new .NET definition reports
// "JavaScript".
std::string TKWUserActionDef::GetUIScriptLanguage() {
  switch (actionImplType_) {
    case atScript: return scriptLanguage_;
    case atRuntimeScript: return uiScriptLanguage_;
    default: return uiScriptLanguage_.empty() ? scriptLanguage_ : uiScriptLanguage_;
  }
}

// For the kinds other than atScript the script language stays as it is; a COM or .NET definition
// takes the new value over into it only when saved.
void TKWUserActionDef::SetUIScriptLanguage(const std::string& value) {
  if (actionImplType_ == atScript) {
    scriptLanguage_ = value;
  } else {
    uiScriptLanguage_ = value;
  }
}

void TKWUserActionDef::NewActionID() { actionID_ = NewGuidString(); }

void TKWUserActionDef::Validate(TStringList& messages) { ValidateActionDef(*this, messages); }

}  // namespace quillon
