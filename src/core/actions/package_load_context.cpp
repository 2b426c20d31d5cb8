/*
 * Lets a package add variables to the engine's system namespace and ask whether a name is defined
 * there, fetching that namespace anew on each call.
 */
#include "core/actions/package_load_context.h"

#include "core/types/variable_types.h"
#include "core/variables/global_namespace_manager.h"
#include "core/variables/variable_interfaces.h"

namespace quillon {

void TPackageLoadContext::AddSystemVariable(const std::string& name, const std::string& defaultValue,
                                            const std::string& comment) {
  auto system = TCoreGlobalVariableNamespaceManager::Service()->GetSystemVariableNamespace();
  // Does not look for an existing variable first; IsSystemVariableDefined answers that.
  system->AddVariable(name, "System", TVariableType::btVariant, "", defaultValue, false, false, false, "", comment);
}

bool TPackageLoadContext::IsSystemVariableDefined(const std::string& name) {
  return TCoreGlobalVariableNamespaceManager::Service()->GetSystemVariableNamespace()->IsVariableDefined(name);
}

}  // namespace quillon
