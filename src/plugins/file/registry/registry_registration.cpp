#include "plugins/file/registry/registry_registration.h"

#include <memory>

#include "core/actions/action_service.h"
#include "core/actions/property_pages.h"
#include "core/base/variant.h"
#include "core/design/property_editors.h"
#include "core/scripting/core_scripting_service.h"
#include "plugins/file/pages/read_registry_frame.h"
#include "plugins/file/registry/delete_reg_value_action.h"
#include "plugins/file/registry/read_reg_value_action.h"
#include "plugins/file/registry/reg_root_editor.h"
#include "plugins/file/registry/set_reg_value_action.h"

namespace quillon {

namespace {

constexpr const char* kCategory = "Registry & Ini";

void RegisterConstants() {
  auto scripting = CoreScriptingService();
  // The value types are bytes and the roots unsigned 32-bit numbers, as scripts have known them.
  const char* types[] = {"rtInteger", "rtString", "rtDWord", "rtBoolean", "rtExpandString"};
  for (uint8_t i = 0; i < 5; ++i) scripting->RegisterConstant(types[i], TVariant::FromByte(i));
  scripting->RegisterConstant("HKEY_CLASSES_ROOT", TVariant::FromLongWord(HKEY_CLASSES_ROOT));
  scripting->RegisterConstant("HKEY_CLASSES_ROOT", TVariant::FromLongWord(HKEY_CLASSES_ROOT));
  scripting->RegisterConstant("HKEY_CURRENT_USER", TVariant::FromLongWord(HKEY_CURRENT_USER));
  scripting->RegisterConstant("HKEY_LOCAL_MACHINE", TVariant::FromLongWord(HKEY_LOCAL_MACHINE));
  scripting->RegisterConstant("HKEY_USERS", TVariant::FromLongWord(HKEY_USERS));
  scripting->RegisterConstant("HKEY_CURRENT_CONFIG", TVariant::FromLongWord(HKEY_CURRENT_CONFIG));
}

std::vector<TPropertyPageClass> RegistryPages() {
  return {{"TReadRegistryFrame", [] { return std::shared_ptr<IPropertyPage>(std::make_shared<TReadRegistryFrame>()); }}};
}

}  // namespace

void RegisterRegistryActions(bool isIDE) {
  ActionService()->RegisterActionType(kCategory, ActionClassOf<TReadRegValueAction>(), "KWREADREG");
  ActionService()->RegisterActionType(kCategory, ActionClassOf<TSetRegValueAction>(), "KWSETREG");
  ActionService()->RegisterActionType(kCategory, ActionClassOf<TDeleteRegValueAction>(), "KWDELREG");
  RegisterConstants();
  if (!isIDE) return;
  RegisterPropertyEditorClass<TRegRootPropertyEditor>("TRegRootPropertyEditor");
  ActionService()->RegisterPropertyEditor("string", ActionClassOf<TReadRegValueAction>(), "KWVariable",
                                          "TVariablesListPropertyEditor");
  ActionService()->RegisterPropertyEditor("HKEY", ActionClassOf<TCustomRegAction>(), "RegRoot",
                                          "TRegRootPropertyEditor");
  for (const TKWActionClass& type : {ActionClassOf<TReadRegValueAction>(), ActionClassOf<TSetRegValueAction>(),
                                     ActionClassOf<TDeleteRegValueAction>()}) {
    ActionService()->RegisterPropertyPages(*type.Info, RegistryPages());
  }
}

}  // namespace quillon
