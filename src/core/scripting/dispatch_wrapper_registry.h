// The process-wide tables behind the scripting service: script constants, the methods each
// class exposes to scripts and the global wrapper classes. Script hosts read them when they
// prepare an engine; registrations happen at start-up and stay until Cleanup.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/base/variant.h"
#include "core/scripting/core_scripting_service.h"

namespace quillon {

struct TRegisteredMethod {
  std::string ScriptName;
  std::string MethodName;
  TScriptMethod Method;
};

class TDispatchWrapperRegistry {
 public:
  TDispatchWrapperRegistry() = delete;

  static void RegisterConstant(const std::string& name, const TVariant& value);
  // In registration order.
  static std::vector<std::pair<std::string, TVariant>> Constants();

  static void RegisterMethod(const TClassInfo& cls, const std::string& methodName, const std::string& alias,
                             TScriptMethod method);
  // The methods of cls and its ancestors, the class's own first; a script name registered on a
  // class hides the same name of its ancestors.
  static std::vector<TRegisteredMethod> MethodsOf(const TClassInfo& cls);

  // Each class once, in registration order.
  static void RegisterGlobalWrapper(const TClassInfo& cls);
  static std::vector<const TClassInfo*> GlobalWrappers();

  // Forgets every registration (engine shut-down, tests).
  static void Cleanup();
};

}  // namespace quillon
