/*
 * Ties the definition interfaces to the classes that the container makes for them. Classes with a
 * default constructor are registered by type, and the three that need constructor arguments go
 * through small factory functions. Page constructors and the XML loaders resolve their parts from
 * the container, so RegisterTypes has to run before the first of them is used.
 */
#include "core/actions/custom/register_custom_types.h"

#include "core/actions/custom/action_def.h"
#include "core/actions/custom/control_event_def.h"
#include "core/actions/custom/event_def.h"
#include "core/actions/custom/options_def.h"
#include "core/actions/custom/package_def.h"
#include "core/actions/custom/property_def.h"
#include "core/actions/custom/property_page_def.h"
#include "core/actions/custom/property_set_def.h"
#include "core/actions/custom/script_def.h"
#include "core/ioc/core_ioc.h"

namespace quillon::custom_types {

namespace {

// Action, property-set and single parameter definitions are made directly with their
// arguments; resolving one gives it empty ones.
template <class T>
std::shared_ptr<IInterface> MakeWithName() {
  // T must be constructible from one string. For a property set that string is the file name, so a
  // resolved set has none, yet its constructor still gives it a fresh ID.
  return std::make_shared<T>(std::string());
}

// The parameter starts as a nameless input, so whoever resolves it has to set the name.
std::shared_ptr<IInterface> MakeParam() { return std::make_shared<TKWUserActionScriptParamDef>(std::string(), ptIn); }

}  // namespace

void RegisterTypes() {
  // A new object for each resolve matters: a page resolves IKWUserScriptDef three times, and with
  // one shared object its ReadData, WriteData and Validate scripts would be the same one, left
  // with the last name set.
  constexpr bool kTransient = false;
  TCoreIoCRegister::RegisterType<IKWUserActionPropertyPageDef, TKWUserActionPropertyPageDef>(kTransient);
  TCoreIoCRegister::RegisterType<IKWUserPropPageWithScriptDef, TKWUserActionPropertyPageWithScriptDef>(kTransient);
  TCoreIoCRegister::RegisterType<IKWUserActionPropertyPageProxyDef, TKWUserActionPropertyPageProxyDef>(kTransient);
  TCoreIoCRegister::RegisterType<IKWUserSharedPropertyPage, TKWUserSharedPropertyPage>(kTransient);
  TCoreIoCRegister::RegisterType<IKWUserActionControlEventDef, TKWUserActionControlEventDef>(kTransient);
  TCoreIoCRegister::RegisterType<IKWUserActionPropertyDef, TKWUserActionPropertyDef>(kTransient);
  TCoreIoCRegister::RegisterType<IKWUserActionEventDef, TKWUserActionEventDef>(kTransient);
  TCoreIoCRegister::RegisterType<IKWUserActionScriptParamDef>(kTransient, &MakeParam);
  TCoreIoCRegister::RegisterType<IKWUserActionScriptParamsDef, TKWUserActionScriptParamsDef>(kTransient);
  TCoreIoCRegister::RegisterType<IKWUserScriptDef, TKWUserScriptDef>(kTransient);
  TCoreIoCRegister::RegisterType<IKWUserActionDef>(kTransient, &MakeWithName<TKWUserActionDef>);
  TCoreIoCRegister::RegisterType<IKWUserOptionsDef, TKWUserOptionsDef>(kTransient);
  TCoreIoCRegister::RegisterType<IKWUserPropertySetDef>(kTransient, &MakeWithName<TKWUserPropertySetDef>);
  TCoreIoCRegister::RegisterType<IKWUserActionPackageDef, TKWUserActionPackageDef>(kTransient);
}

}  // namespace quillon::custom_types
