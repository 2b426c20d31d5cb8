// Registers one engine action type with the action registry and under its serialization name,
// which project files store (the class name stays readable too).
#pragma once

#include <string>

#include "core/actions/action_service.h"
#include "core/serialization/serialization_registry.h"

namespace quillon {

template <class A>
void RegisterEngineActionType(const std::string& category, const std::string& iconResourceName) {
  ActionService()->RegisterActionType(category, ActionClassOf<A>(), iconResourceName);
  TSerializationRegistry::RegisterClass<A>();
}

}  // namespace quillon
