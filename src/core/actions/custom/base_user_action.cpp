/*
 * Implements an action whose name, properties and events come from a definition looked up by type
 * ID. Setting the ID binds the action: the definition fills the property store, adds event scripts
 * with their parameters, and decides whether time-out and impersonation apply. Stored values can
 * be read in only after that, because UpdateProperty ignores everything while the action is not
 * valid. When a package has been loaded again, ReloadFromActionDef rebuilds the binding and
 * carries the old values and scripts over by name. The validity flag, the store and the type ID
 * must therefore change together.
 */
#include "core/actions/custom/base_user_action.h"

#include <exception>
#include <map>

#include "core/actions/action_script_interfaces.h"
#include "core/actions/action_service.h"
#include "core/actions/base_iterator.h"
#include "core/actions/image_manager.h"
#include "core/actions/custom/custom_action_services.h"
#include "core/actions/custom/user_action_def.h"
#include "core/actions/custom/user_action_description.h"
#include "core/actions/custom/user_package_def.h"
#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/process/process_interfaces.h"

namespace quillon {

// Getters that are not const in the class, as the property table reads them.
#define QUILLON_USER_ACTION_READ(Method) \
  [](const TKWBaseUserAction& a) { return const_cast<TKWBaseUserAction&>(a).Method(); }

QUILLON_IMPLEMENT_CLASS(TKWBaseUserAction) {
  c.Property("EnableTimeout", QUILLON_USER_ACTION_READ(GetEnableTimeout), &TKWBaseUserAction::SetEnableTimeout)
      .Default(false);
  // The length is counted in units of 60000 of the process time-out: SetTimeoutOptions turns the
  // default 2 into 120000.
  c.Property("TimeoutLength", QUILLON_USER_ACTION_READ(GetTimeoutLength), &TKWBaseUserAction::SetTimeoutLength)
      .Default(2);
  c.Property("TerminateOnTimeout", &TKWBaseUserAction::GetTerminateOnTimeout,
             &TKWBaseUserAction::SetTerminateOnTimeout)
      .Default(true);
  c.Property("CustomActionName", &TKWBaseUserAction::GetCustomActionName, &TKWBaseUserAction::SetCustomActionName);
  c.Property("ImpersonateUser", &TKWBaseUserAction::GetImpersonateUser, &TKWBaseUserAction::SetImpersonateUser)
      .Default(false);
  // The password is a secret: project files hold it enciphered.
  c.Property("ImpersonateToken", &TKWAction::GetImpersonateUserPassword, &TKWAction::SetImpersonateUserPassword)
      .SerializeEncrypted();
  c.Property("ImpersonateUserName", &TKWBaseUserAction::GetImpersonateUserName,
             &TKWBaseUserAction::SetImpersonateUserName);
  c.Property("ImpersonateUseNetCredOnly", &TKWBaseUserAction::GetImpersonateUseNetCredOnly,
             &TKWBaseUserAction::SetImpersonateUseNetCredOnly)
      .Default(false);
}

// Called for the effect of StaticClass alone; the class it returns is not used here.
void RegisterBaseUserAction() { TKWBaseUserAction::StaticClass(); }

namespace {

// Gives the type recorded beside a written property. The value itself is always handed over as
// text by WriteProperties, so this affects only the recorded type.
TCustomPropType StoredTypeOf(int type) {
  switch (type) {
    case pstStrings: return TCustomPropType::ptStrings;
    case pstInteger: return TCustomPropType::ptInteger;
    case pstDateTime: return TCustomPropType::ptDateTime;
    case pstDouble: return TCustomPropType::ptDouble;
    // A Boolean is written as text, as a string is.
    default: return TCustomPropType::ptString;
  }
}

}  // namespace

// The store exists from the start, as other methods dereference it without a check even when no
// type ID has been set yet.
TKWBaseUserAction::TKWBaseUserAction() : propertyStore_(NewPropertyStore()) {}

// Cleanup code of a kind that has any runs in the kind's own destructor: here the object is
// no longer the kind's, and no context can reach it.
TKWBaseUserAction::~TKWBaseUserAction() = default;

// ---- Binding.

void TKWBaseUserAction::SetActionTypeID(const std::string& value) {
  const std::string resolved = TCoreCustomActions::Services()->ResolveActionTypeID(value);
  // Binding empties the store, so assigning the same type again must not reach it or the values
  // would be lost. After a failed binding the stored ID is empty, and assigning the same ID then
  // tries again.
  if (resolved == GetActionTypeID()) return;
  // The base setter stores the ID without binding. It has to come first, because ReadPackageState
  // looks up the package by the stored ID during the binding.
  TKWAction::SetActionTypeID(resolved);
  BindToDefinition(resolved);
}

void TKWBaseUserAction::BindToDefinition(const std::string& resolved) {
  auto* builder = dynamic_cast<IPropertyStoreBuilder*>(propertyStore_.get());
  if (!builder) return;
  builder->RemoveAll();
  auto definition = TCoreCustomActions::Services()->FindActionDef(resolved);
  if (!definition) {
    // An unknown type leaves the action with an empty ID, an empty store and no validity; the ID
    // that was asked for survives only in unboundTypeID_.
    TKWAction::SetActionTypeID({});
    isValid_ = false;
    unboundTypeID_ = resolved;
    return;
  }
  unboundTypeID_.clear();
  ActionDefLoaded(*definition);
  AddDefinedProperties(*definition);
  // Counted before the definition's events are added: with 2 scripts present and 3 defined events,
  // this is 2 and the action ends up with 5 scripts if no names coincide.
  baseEventCount_ = GetScriptCount();
  AddDefinedEvents(*definition);
  // Set once the store and the events are complete, since from here on values are accepted and
  // written.
  isValid_ = true;
}

void TKWBaseUserAction::AddDefinedProperties(IKWUserActionDef& definition) {
  auto& builder = dynamic_cast<IPropertyStoreBuilder&>(*propertyStore_);
  for (int32_t i = 0; i < definition.GetPropertyCount(); ++i) {
    auto def = definition.GetProperty(i);
    // The default is given as text together with the property's type.
    auto property =
        builder.AddProperty(def->GetName(), UserPropTypeToConst(def->GetPropertyType()), TVariant(def->GetDefaultValue()));
    TPropertyAttributes attributes;
    attributes.Hidden = def->GetIsHidden();
    attributes.ReadOnly = def->GetIsReadOnly();
    attributes.Category = def->GetCategory();
    attributes.Description = def->GetPropertyDescription();
    attributes.Alias = def->GetAlias();
    attributes.StringSubType = static_cast<int>(def->GetStringPropertySubtype());
    attributes.FileFilter = def->GetFileFilter();
    property->SetAttributes(attributes);
    // This mark makes WriteProperties encipher the value and UpdateProperty decipher it.
    property->SetEncrypted(def->GetEncrypted());
  }
}

void TKWBaseUserAction::AddDefinedEvents(IKWUserActionDef& definition) {
  for (int32_t i = 0; i < definition.GetEventCount(); ++i) {
    auto event = definition.GetEvent(i);
    auto script = AddScript(event->GetName());
    // Declares at least the two fixed parameters, so the count checked next is zero only if adding
    // them had no effect.
    DeclareEventParams(*script, *event);
    if (script->GetParams()->GetCount() == 0) throw EAssertionFailed("Assertion failure");
  }
}

void TKWBaseUserAction::DeclareEventParams(IKWActionScript& script, IKWUserActionEventDef& event) const {
  auto params = script.GetParams();
  // InitialiseScriptParams may declare the same script again; without clearing, the parameters
  // would be added on top of the earlier ones.
  params->Clear();
  // These two names come first for every event and must match those that
  // TActionInfoBase::PrivateExecuteScriptEvent fills in before a run. An event with one parameter
  // of its own thus has three.
  params->Add("Action", ptConst);
  params->Add("ActionProperties", ptConst);
  for (int32_t i = 0; i < event.GetParameterCount(); ++i) {
    auto param = event.GetParameter(i);
    // Only in-out parameters are declared as variable; each other kind is constant to the script.
    params->Add(param->GetName(), param->GetParamType() == ptInOut ? ptVar : ptConst);
  }
}

void TKWBaseUserAction::ActionDefLoaded(IKWUserActionDef& definition) {
  ReadPackageState();
  actionName_ = definition.GetActionName();
  descriptionFormat_ = definition.GetDescriptionFormat();
  quickHelpFilename_ = definition.GetQuickHelpFilename();
  helpTopicID_ = definition.GetHelpTopicID();
  customActionCopyright_ = definition.GetCopyright();
  customActionAuthor_ = definition.GetAuthor();
  serializeAs_ = definition.GetSerializeAs();
  baseType_ = definition.GetBaseType();
  // Only kinds based on running a program can time out, and impersonation follows the same
  // condition.
  canTimeout_ = baseType_ == ExecuteProgramAction;
  canImpersonateUser_ = canTimeout_;
}

void TKWBaseUserAction::ReadPackageState() {
  auto package = TCoreCustomActions::Services()->FindActionPackage(GetActionTypeID());
  // Remembers which load of the package the action was built from. Without a package it is 0, so a
  // package that later reports a greater number counts as newer.
  lastLoadedFromActionDef_ = package ? package->GetLastLoaded() : 0;
  encryptedPackage_ = package && package->GetIsEncrypted();
}

std::shared_ptr<IKWUserActionDef> TKWBaseUserAction::GetActionDef() {
  auto definition = TCoreCustomActions::Services()->FindActionDef(GetActionTypeID());
  if (!definition) throw Exception("ActionDef not found for type " + GetActionTypeID());
  return definition;
}

// An action that is not bound answers as a standard one, whatever base type an earlier definition
// left behind.
TKWUserActionBaseType TKWBaseUserAction::GetBaseActionType() { return isValid_ ? baseType_ : StandardAction; }

void TKWBaseUserAction::ReloadFromActionDef() {
  // A copy is needed because the action's own ID is cleared further down and then set again from
  // this one.
  const std::string typeID = GetActionTypeID();
  auto services = TCoreCustomActions::Services();
  auto package = services->FindActionPackage(typeID);
  auto definition = package ? package->FindActionByID(typeID) : nullptr;
  if (!definition) {
    // When the definition has disappeared, the store and the scripts are left alone; only the ID,
    // the validity and the displayed name change.
    isValid_ = false;
    TKWAction::SetActionTypeID({});
    actionName_ = "Invalid Action (Action Definition Not Found)";
    return;
  }
  // Equal numbers mean that the action already reflects this load: built from load 5, it is
  // rebuilt at 6 but not at 5.
  if (package->GetLastLoaded() <= lastLoadedFromActionDef_) return;
  isValid_ = false;
  // Binding empties whatever store is current, so the old one is set aside and replaced first;
  // otherwise the values to carry over would be erased.
  auto oldStore = propertyStore_;
  propertyStore_ = NewPropertyStore();
  std::map<std::string, std::shared_ptr<IKWActionScript>> oldScripts;
  for (int32_t i = 0; i < GetScriptCount(); ++i) {
    auto script = GetScript(i);
    // The map shares ownership, which keeps the old scripts alive after ClearScripts. Names are
    // lowered to serve as keys, and of two that differ only in case the first is kept.
    oldScripts.emplace(LowerAscii(script->GetName()), script);
  }
  ClearScripts();
  // With the ID still in place, SetActionTypeID would see no change and return without binding.
  TKWAction::SetActionTypeID({});
  SetActionTypeID(typeID);
  for (int i = 0; i < oldStore->Count(); ++i) {
    auto old = oldStore->GetProperty(i);
    // Values are matched by name and carried as text. If the old store held A=1 and B=2 and the
    // new definition has B and C, B becomes 2, C keeps its default and A is dropped.
    if (auto now = propertyStore_->FindProperty(old->GetName())) now->SetAsString(old->GetAsString());
  }
  ActionDefLoaded(*definition);
  for (const auto& [name, old] : oldScripts) {
    auto now = GetScriptByName(old->GetName());
    // Skips events the new definition no longer has, and a script that is still the same object,
    // which needs no copying.
    if (!now || now == old) continue;
    // Language, text and breakpoints are carried over, but not the parameters: those stay as the
    // new definition declares them.
    now->SetScriptLanguage(old->GetScriptLanguage());
    now->SetScript(old->GetScript());
    now->SetBreakPointsStore(old->GetBreakPointsStore());
  }
  try {
    if (auto images = ActionImageManager()) SetimageIndex(images->GetImageIndexByTypeID(typeID));
  } catch (const std::exception&) {
    // No registry in this program: the action keeps its icon.
  }
}

std::string TKWBaseUserAction::GetCustomActionName() const {
  // The definition's name wins; the internal name serves only while no definition has supplied
  // one.
  return actionName_.empty() ? internalCustomActionName_ : actionName_;
}

// ---- Properties.

void TKWBaseUserAction::UpdateProperty(const std::string& name, const std::string& value) {
  // Values that arrive before the type ID is bound are dropped, so a loader has to set the ID
  // first.
  if (!isValid_) return;
  try {
    auto property = propertyStore_->FindProperty(name);
    if (!property) return;
    // Through the property's type, so a text it cannot take leaves the value alone.
    property->SetValue(TVariant(property->GetEncrypted() ? DecryptString(value) : value));
  } catch (const std::exception&) {
    // A value the project cannot give back leaves the property as it was.
  }
}

bool TKWBaseUserAction::HasProperty(const std::string& name) const { return propertyStore_->IndexOf(name) >= 0; }

void TKWBaseUserAction::WriteProperties(ICustomPropertyWriter& writer) {
  if (!isValid_) return;
  for (int i = 0; i < propertyStore_->Count(); ++i) {
    auto property = propertyStore_->GetProperty(i);
    // An encrypted property is enciphered as text but still recorded with its plain type, so
    // UpdateProperty deciphers it before converting.
    const std::string value = property->GetAsString();
    writer.WriteProperty(property->GetName(), StoredTypeOf(property->GetType()),
                         property->GetEncrypted() ? EncryptString(value) : value);
  }
}

void TKWBaseUserAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  // The base goes first because the later steps build on or replace what it sets up.
  TKWAction::InitialiseScriptParams(script);
  if (!script || GetActionTypeID().empty()) return;
  auto definition = TCoreCustomActions::Services()->FindActionDef(GetActionTypeID());
  if (!definition) return;
  if (definition->GetBaseType() == IteratorAction) InitialiseIteratorScriptParams(script);
  // Comes last and clears the script's parameters, so a defined event ends up with exactly its
  // declared ones, even for an iterator. Scripts that the definition does not know keep what the
  // steps before gave them.
  if (auto event = definition->FindEvent(script->GetName())) DeclareEventParams(*script, *event);
}

// ---- Time-out.

void TKWBaseUserAction::SetTimeoutOptions(IProcess& process) {
  // A length of 0 means no limit even when the time-out is enabled; the process then keeps its own
  // settings.
  if (!GetCanTimeout() || !enableTimeout_ || timeoutLength_ == 0) return;
  // A length of 5 gives 300000. The product fits 32 bits up to a length of 71582.
  process.SetTimeout(static_cast<uint32_t>(timeoutLength_) * 60000u);
  process.SetTerminateOnTimeout(terminateOnTimeout_);
}

// ---- Validation lines.

void TKWBaseUserAction::AddValidationErrorMessage(const std::string& caption, const std::string& message) {
  // Lines are collected only while an error receiver is set; otherwise the message is dropped
  // without an error.
  if (validationError_) validationError_->AddError(caption, message, nullptr);
}

void TKWBaseUserAction::AddOptionsValidationError(const std::string& message,
                                                  const std::shared_ptr<IInterface>& optionsObject) {
  // The caption is fixed, and the options object goes along so that the line can refer to it; it
  // may be null.
  if (validationError_) validationError_->AddError("Options", message, optionsObject);
}

// ---- Editor.

std::string TKWBaseUserAction::InternalGetActionName() const {
  return actionName_.empty() ? internalCustomActionName_ : actionName_;
}

std::string TKWBaseUserAction::GetFormattedDescription() {
  return FormatUserActionDescription(descriptionFormat_, InternalGetActionName(), *propertyStore_);
}

void TKWBaseUserAction::GetHiddenProperties(TStringList& list) {
  TKWAction::GetHiddenProperties(list);
  list.Add("ActionTypeID");
  list.Add("PropertyStore");
  // For kinds that cannot time out the related options are hidden as well, as SetTimeoutOptions
  // would ignore them.
  if (!GetCanTimeout()) {
    list.Add("EnableTimeout");
    list.Add("Timeoutlength");
    list.Add("TerminateOnTimeout");
  }
}

void TKWBaseUserAction::GetReadOnlyProperties(TStringList& list) {
  TKWAction::GetReadOnlyProperties(list);
  // The name comes from the definition, so it is shown but not edited.
  list.Add("CustomActionName");
}

void TKWBaseUserAction::GetNonSearchProperties(TStringList& list) {
  TKWAction::GetNonSearchProperties(list);
  list.Add("ActionTypeID");
  list.Add("CustomActionName");
}

}  // namespace quillon
