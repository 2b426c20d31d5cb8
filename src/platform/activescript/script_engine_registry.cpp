#include "platform/activescript/script_engine_registry.h"

#include <mutex>
#include <utility>

#include "core/base/names.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {
namespace {

struct Registry {
  std::mutex lock;
  std::vector<std::pair<std::string, TScriptEngineFactory>> entries;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

auto FindEntry(Registry& registry, std::string_view progId) {
  auto it = registry.entries.begin();
  for (; it != registry.entries.end(); ++it) {
    if (SameText(it->first, progId)) break;
  }
  return it;
}

}  // namespace

EScriptEngineNotFound::EScriptEngineNotFound(std::string_view progId)
    : Exception("Invalid class string (" + std::string(progId) + ")") {}

void TScriptEngineRegistry::Register(std::string progId, TScriptEngineFactory factory) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  auto it = FindEntry(registry, progId);
  if (it != registry.entries.end()) {
    it->second = std::move(factory);
  } else {
    registry.entries.emplace_back(std::move(progId), std::move(factory));
  }
}

void TScriptEngineRegistry::Unregister(std::string_view progId) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  auto it = FindEntry(registry, progId);
  if (it != registry.entries.end()) registry.entries.erase(it);
}

bool TScriptEngineRegistry::IsRegistered(std::string_view progId) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  return FindEntry(registry, progId) != registry.entries.end();
}

std::shared_ptr<IInterface> TScriptEngineRegistry::Create(std::string_view progId) {
  TScriptEngineFactory factory;
  {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto it = FindEntry(registry, progId);
    if (it != registry.entries.end()) factory = it->second;
  }
  std::shared_ptr<IInterface> engine = factory ? factory() : nullptr;
  if (!engine) throw EScriptEngineNotFound(progId);
  return engine;
}

std::shared_ptr<IDispatch> TScriptEngineRegistry::CreateObject(std::string_view progId) {
  try {
    return Supports<IDispatch>(Create(progId));
  } catch (const EScriptEngineNotFound&) {
    return nullptr;
  }
}

std::vector<std::string> TScriptEngineRegistry::ProgIDs() {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  std::vector<std::string> names;
  for (const auto& entry : registry.entries) names.push_back(entry.first);
  return names;
}

}  // namespace quillon
