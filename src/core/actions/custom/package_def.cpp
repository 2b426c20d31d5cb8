#include "core/actions/custom/package_def.h"

#include "core/actions/custom/action_def.h"
#include "core/actions/custom/package_validation.h"
#include "core/actions/custom/property_set_def.h"
#include "core/base/string_list.h"
#include "core/base/names.h"
#include "core/ioc/core_ioc.h"

namespace quillon {

TKWUserActionPackageDef::TKWUserActionPackageDef() : options_(TCoreIoC::Resolve<IKWUserOptionsDef>()) {}

TKWUserActionPackageDef::TAction TKWUserActionPackageDef::FindActionByName(std::string_view name) {
  return actions_.Find(name, [](IKWUserActionDef& a) { return a.GetActionName(); });
}

TKWUserActionPackageDef::TAction TKWUserActionPackageDef::FindActionByID(std::string_view id) {
  return actions_.Find(id, [](IKWUserActionDef& a) { return a.GetActionID(); });
}

TKWUserActionPackageDef::TAction TKWUserActionPackageDef::NewAction(const std::string& name) {
  auto action = std::make_shared<TKWUserActionDef>(fileName_);
  action->SetActionName(actions_.UniqueName(name, [](IKWUserActionDef& a) { return a.GetActionName(); }));
  action->NewActionID();
  action->SetAuthor(author_);
  action->SetCopyright(copyright_);
  actions_.Add(action);
  return action;
}

TKWUserActionPackageDef::TPropertySet TKWUserActionPackageDef::FindPropertySetByTypeName(std::string_view typeName) {
  return propertySets_.Find(typeName, [](IKWUserPropertySetDef& s) { return s.GetTypeName(); });
}

TKWUserActionPackageDef::TPropertySet TKWUserActionPackageDef::FindPropertySetByID(std::string_view id) {
  return propertySets_.Find(id, [](IKWUserPropertySetDef& s) { return s.GetID(); });
}

TKWUserActionPackageDef::TPropertySet TKWUserActionPackageDef::NewPropertySet(const std::string& typeName) {
  auto propertySet = std::make_shared<TKWUserPropertySetDef>(fileName_);
  propertySet->SetTypeName(
      propertySets_.UniqueName(typeName, [](IKWUserPropertySetDef& s) { return s.GetTypeName(); }));
  propertySets_.Add(propertySet);
  return propertySet;
}

void TKWUserActionPackageDef::RemoveSharedPropertyPage(const TSharedPage& page) {
  if (propertyPages_.IndexOf(page) < 0) throw Exception("Unable to delete shared property page");
  propertyPages_.Remove(page);
}

TKWUserActionPackageDef::TSharedPage TKWUserActionPackageDef::FindSharedPropertyPage(std::string_view name) {
  return propertyPages_.Find(name, [](IKWUserPropPageWithScriptDef& p) { return p.GetName(); });
}

TKWUserActionPackageDef::TSharedPage TKWUserActionPackageDef::NewSharedPropertyPage(const std::string& name) {
  auto page = TCoreIoC::Resolve<IKWUserPropPageWithScriptDef>();
  page->SetName(propertyPages_.UniqueName(name, [](IKWUserPropPageWithScriptDef& p) { return p.GetName(); }));
  propertyPages_.Add(page);
  return page;
}

std::string TKWUserActionPackageDef::GetCommonScript(std::string_view language) {
  const auto it = commonScripts_.find(LowerAscii(language));
  return it == commonScripts_.end() ? std::string() : it->second;
}

void TKWUserActionPackageDef::SetCommonScript(std::string_view language, const std::string& text) {
  if (text.empty()) {
    commonScripts_.erase(LowerAscii(language));
  } else {
    commonScripts_[LowerAscii(language)] = text;
  }
}

bool TKWUserActionPackageDef::GetIsEncrypted() {
  if (fileName_.empty()) return true;
  const std::string lower = LowerAscii(fileName_);
  return lower.size() >= 5 && lower.compare(lower.size() - 5, 5, ".pkgx") == 0;
}

void TKWUserActionPackageDef::Validate(TStringList& messages) { ValidatePackageDef(*this, messages); }

bool TKWUserActionPackageDef::IsValid() {
  TStringList messages;
  Validate(messages);
  return messages.Count() == 0;
}

}  // namespace quillon
