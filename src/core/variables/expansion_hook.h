// The way from a namespace to the expression expander, which lives above the variables: the
// expander installs its entry point here at start-up, and every namespace's expansion
// callback goes through it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/variables/variable_interfaces.h"

namespace quillon {

// Expands value against nameSpace and its project (empty when it has none); useDefault reads
// the referred variables' default texts instead of their values.
using TNamespaceExpansionHook =
    std::function<std::string(bool useDefault, const std::shared_ptr<IInterface>& project,
                              const std::shared_ptr<IVariableNameSpace>& nameSpace,
                              const TAntiRecursionPtr& antiRecursion, const std::string& value,
                              bool raiseExceptions)>;

// Installs (or, with an empty function, removes) the process's expansion entry point.
void SetNamespaceExpansionHook(TNamespaceExpansionHook hook);
// The installed entry point; without one, texts are taken literally.
std::shared_ptr<const TNamespaceExpansionHook> GetNamespaceExpansionHook();

}  // namespace quillon
