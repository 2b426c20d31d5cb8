/*
 * Maps ProgIDs and class IDs to factories in one process-wide list guarded by one lock.
 * Registration edits the list, and creation looks a name up, copies its factory and calls it after
 * the lock is released. Names are compared without regard to case, and an entry may lack one of
 * its two names.
 */
#include "platform/activescript/script_engine_registry.h"

#include <mutex>
#include <utility>

#include "core/base/names.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {
namespace {

struct TEntry {
  std::string progId;
  std::string classId;
  TScriptEngineFactory factory;

  // An empty name of the entry is skipped, so looking up an empty string does not hit entries that
  // merely lack a ProgID or class ID.
  bool Answers(std::string_view name) const {
    return (!progId.empty() && SameText(progId, name)) || (!classId.empty() && SameText(classId, name));
  }
};

struct Registry {
  std::mutex lock;
  std::vector<TEntry> entries;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// The caller must hold the registry's lock, and keep it for as long as it uses the returned
// iterator.
auto FindEntry(Registry& registry, std::string_view name) {
  auto it = registry.entries.begin();
  for (; it != registry.entries.end(); ++it) {
    if (it->Answers(name)) break;
  }
  return it;
}

void Add(TEntry entry) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  // Either name of the new entry takes the place of what it named before.
  std::erase_if(registry.entries, [&](const TEntry& old) {
    return (!entry.progId.empty() && old.Answers(entry.progId)) || (!entry.classId.empty() && old.Answers(entry.classId));
  });
  registry.entries.push_back(std::move(entry));
}

}  // namespace

EScriptEngineNotFound::EScriptEngineNotFound(std::string_view progId)
    : Exception("Invalid class string (" + std::string(progId) + ")") {}

void TScriptEngineRegistry::Register(std::string progId, TScriptEngineFactory factory) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  auto it = FindEntry(registry, progId);
  if (it != registry.entries.end()) {
    // Just the factory changes, so an entry made by RegisterClass keeps its class ID and then
    // creates through the new factory under both names.
    it->factory = std::move(factory);
  } else {
    registry.entries.push_back({std::move(progId), {}, std::move(factory)});
  }
}

void TScriptEngineRegistry::RegisterClass(std::string classId, std::string progId, TScriptEngineFactory factory) {
  Add({std::move(progId), std::move(classId), std::move(factory)});
}

std::string TScriptEngineRegistry::ClassIDFromProgID(std::string_view progId) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  for (const TEntry& entry : registry.entries) {
    // FindEntry would not do here, as it also matches class IDs; an entry added by Register alone
    // has no class ID to return and is passed over.
    if (!entry.progId.empty() && SameText(entry.progId, progId) && !entry.classId.empty()) return entry.classId;
  }
  throw EScriptEngineNotFound(progId);
}

void TScriptEngineRegistry::Unregister(std::string_view progId) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  auto it = FindEntry(registry, progId);
  // Erasing the entry drops both of its names, whichever one was given.
  if (it != registry.entries.end()) registry.entries.erase(it);
}

bool TScriptEngineRegistry::IsRegistered(std::string_view progId) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  return FindEntry(registry, progId) != registry.entries.end();
}

std::shared_ptr<IInterface> TScriptEngineRegistry::Create(std::string_view progId) {
  // The factory is copied out and called without the lock, so it may use the registry itself, and
  // a concurrent Unregister cannot destroy it mid-call.
  TScriptEngineFactory factory;
  {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto it = FindEntry(registry, progId);
    if (it != registry.entries.end()) factory = it->factory;
  }
  // An unknown name leaves factory empty, and calling an empty std::function would throw
  // bad_function_call; both that case and a factory returning null end in EScriptEngineNotFound.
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
  for (const auto& entry : registry.entries) names.push_back(entry.progId.empty() ? entry.classId : entry.progId);
  return names;
}

}  // namespace quillon
