/*
 * Gives scripts a lookup of option objects by name. InitOptionsService binds the script name to a
 * lambda that checks the arguments and calls the static GetOptionsObject, then registers the class
 * as a global wrapper. The lookup goes from the options service to the scripting service, which
 * wraps what was found.
 */
#include "core/scripting/wrappers/options_api_wrapper.h"

#include <vector>

#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"
#include "core/options/options_object.h"
#include "core/options/options_service.h"
#include "core/scripting/core_scripting_service.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TOptionsAPIGlobalWrapper) {}

TVariant TOptionsAPIGlobalWrapper::GetOptionsObject(std::string_view name) {
  std::shared_ptr<IKWOptionsObject> option = OptionsService()->FindOptionsObject(name);
  if (!option) return TVariant::Null();
  TVariant script = CoreScriptingService()->GetDispatchWrapper(option);
  // A wrapper that carries no dispatch object becomes null, so scripts get the same answer as for
  // an unknown name.
  return script.ToDispatch() ? script : TVariant::Null();
}

void InitOptionsService() {
  auto service = CoreScriptingService();
  service->RegisterMethod(TOptionsAPIGlobalWrapper::StaticClass(), "GetOptionsObject", "",
                          [](TObject&, const std::vector<TVariant>& args) {
                            if (args.size() != 1) throw EArgumentException("GetOptionsObject expects one name");
                            return TOptionsAPIGlobalWrapper::GetOptionsObject(args[0].ToString());
                          });
  service->RegisterGlobalWrapper(TOptionsAPIGlobalWrapper::StaticClass());
}

}  // namespace quillon
