// Namespaces and variables for tests, built in memory.
#pragma once

#include <memory>
#include <string>

#include "core/base/variant.h"
#include "core/variables/namespace.h"
#include "core/variables/variable_interfaces.h"

namespace quillon::testing_support {

inline std::shared_ptr<TVariableNamespace> MakeNamespace(const std::string& name, TVariableScope scope,
                                                         const std::shared_ptr<IVariableNameSpace>& parent = nullptr) {
  auto made = std::make_shared<TVariableNamespace>();
  made->SetName(name);
  made->SetNameSpaceScope(scope);
  if (parent) made->SetParentNamespace(parent);
  return made;
}

// Adds a variable whose current value is value (and whose default text is value too).
inline std::shared_ptr<IVariable> AddVar(IVariableNameSpace& ns, const std::string& name, const TVariant& value,
                                         TVariableType type = TVariableType::btString,
                                         const std::string& format = "", bool isMacro = false) {
  auto variable = ns.AddVariable(name, "", type, format, value.ToString(), false, isMacro, false, "", "");
  if (!isMacro) variable->SetAsVariant(value);
  return variable;
}

}  // namespace quillon::testing_support
