// A thread's last few look-ups of a variable by name, and reads of a variable's text: a run
// expands the same few names (a base folder, a version) at every step, and each look-up walks
// the namespaces' chain under locks, each read takes the variable's lock and a copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/variables/variable_interfaces.h"

namespace quillon {

// What nameSpace.TryResolveVariable(name, variable) gives, answered from the calling thread's
// last look-ups while no namespace's layout has changed since they were made (see
// NamespaceLayoutGeneration); layout is that generation, read before the caller's first look-up.
bool TryResolveVariableRemembered(IVariableNameSpace& nameSpace, std::string_view name, uint64_t layout,
                                  std::shared_ptr<IVariable>& variable);

// What variable->GetAsString(nullptr, antiRecursion, true) gives, answered from the calling
// thread's last reads while the variable's change stamp holds (see IVariable::GetChangeStamp).
std::string ReadTextRemembered(const std::shared_ptr<IVariable>& variable, const TAntiRecursionPtr& antiRecursion);

}  // namespace quillon
