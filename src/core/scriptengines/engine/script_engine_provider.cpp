/*
 * Lends script engines to callers and takes them back, making a new one only when no idle engine
 * can serve. GetEngine puts an engine on the busy list and then prepares it; ReleaseEngine takes
 * it off, resets it and may keep it idle for the next caller. FLock guards both lists and
 * FLentCount, FClassLock guards the class table, and no method takes one while holding the other.
 */
#include "core/scriptengines/engine/script_engine_provider.h"

#include <algorithm>

#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/string_list.h"
#include "core/ioc/core_ioc.h"
#include "core/scripting/script_language.h"

namespace quillon {

TKWScriptEngineProvider::~TKWScriptEngineProvider() {
  std::vector<IdleEngine> idle;
  std::vector<std::shared_ptr<IKWActionScriptEngine>> busy;
  {
    std::lock_guard guard(FLock);
    idle.swap(FFreeEngines);
    busy.swap(FBusyEngines);
  }
  // The engines die here, outside the lock.
}

std::shared_ptr<IKWActionScriptEngine> TKWScriptEngineProvider::GetEngine(const std::string& language, bool noCache) {
  TKWScriptEngineClassRef engineClass = FindEngineClass(language);
  if (!engineClass) throw Exception("No script engine registered for language : " + language);
  std::shared_ptr<IKWActionScriptEngine> result;
  // noCache only skips the search for an idle engine; whether this engine is kept afterwards
  // depends on allowCache in ReleaseEngine.
  if (!noCache && engineClass->CanBeCached()) {
    std::lock_guard guard(FLock);
    auto idle = std::find_if(FFreeEngines.begin(), FFreeEngines.end(),
                             [&](const IdleEngine& e) { return IsScriptLanguage(e.Language, language); });
    if (idle != FFreeEngines.end()) {
      result = std::move(idle->Engine);
      FFreeEngines.erase(idle);
      FBusyEngines.push_back(result);
      FLentCount.store(FBusyEngines.size(), std::memory_order_release);
    }
  }
  if (!result) {
    // A new engine is made outside the lock: making one may take long.
    result = Supports<IKWActionScriptEngine>(engineClass->Create());
    if (!result) throw Exception("No script engine available for language : " + language);
    std::lock_guard guard(FLock);
    FBusyEngines.push_back(result);
    FLentCount.store(FBusyEngines.size(), std::memory_order_release);
  }
  // The engine already counts as lent here. If preparing it fails, the caller never receives it
  // and cannot release it, so it must leave the busy list before the exception goes on.
  try {
    result->EngineAllocated();
  } catch (...) {
    std::lock_guard guard(FLock);
    FBusyEngines.erase(std::find(FBusyEngines.begin(), FBusyEngines.end(), result));
    FLentCount.store(FBusyEngines.size(), std::memory_order_release);
    throw;
  }
  return result;
}

void TKWScriptEngineProvider::ReleaseEngine(const std::shared_ptr<IKWActionScriptEngine>& engine, bool allowCache) {
  if (!engine) return;
  {
    std::lock_guard guard(FLock);
    auto lent = std::find(FBusyEngines.begin(), FBusyEngines.end(), engine);
    // An engine that is not lent is left alone, so releasing one that already lies idle does not
    // put it on the idle list twice.
    if (lent == FBusyEngines.end()) return;
    FBusyEngines.erase(lent);
    FLentCount.store(FBusyEngines.size(), std::memory_order_release);
  }
  // The engine is on neither list during the reset, so no other caller can borrow it while it
  // still carries the old action or switches.
  engine->SetAction(nullptr);
  engine->SetDisableDebugger(false);
  engine->SetDisableVariables(false);
  engine->EngineReleased();
  if (!allowCache || !engine->GetCanCache()) return;
  std::string language = engine->GetLanguage();
  std::lock_guard guard(FLock);
  // With four engines idle, a fifth is not stored and goes away with its last reference.
  if (FFreeEngines.size() < kMaxIdleEngines) FFreeEngines.push_back(IdleEngine{std::move(language), engine});
}

std::shared_ptr<IKWActionScriptEngine> TKWScriptEngineProvider::FindEngineForAction(
    const std::shared_ptr<IKWAction>& action) {
  // A null action is refused first, because a lent engine that has no action bound yet would
  // compare equal to it.
  if (!action || FLentCount.load(std::memory_order_acquire) == 0) return nullptr;
  std::lock_guard guard(FLock);
  for (const auto& engine : FBusyEngines) {
    if (engine->GetAction() == action) return engine;
  }
  return nullptr;
}

void TKWScriptEngineProvider::RegisterEngineClass(TKWScriptEngineClassRef engineClass) {
  if (!engineClass) return;
  std::string key = LowerAscii(engineClass->EngineLanguage());
  std::unique_lock guard(FClassLock);
  for (const auto& entry : FScriptEngineClasses) {
    // A second class for the same language is dropped without an error; the first one stays.
    if (entry.first == key) return;
  }
  FScriptEngineClasses.emplace_back(std::move(key), std::move(engineClass));
}

TKWScriptEngineClassRef TKWScriptEngineProvider::FindEngineClass(std::string_view language) {
  std::shared_lock guard(FClassLock);
  for (const auto& entry : FScriptEngineClasses) {
    if (IsScriptLanguage(entry.first, language)) return entry.second;
  }
  return nullptr;
}

void TKWScriptEngineProvider::GetLanguages(TStringList& languages) {
  std::vector<TKWScriptEngineClassRef> classes;
  {
    std::shared_lock guard(FClassLock);
    // Copies the references so that the caller's list is filled after FClassLock is released.
    for (const auto& entry : FScriptEngineClasses) classes.push_back(entry.second);
  }
  for (const auto& engineClass : classes) languages.Add(engineClass->EngineLanguage());
}

std::size_t TKWScriptEngineProvider::IdleCount() const {
  std::lock_guard guard(FLock);
  return FFreeEngines.size();
}

std::size_t TKWScriptEngineProvider::LentCount() const {
  std::lock_guard guard(FLock);
  return FBusyEngines.size();
}

void RegisterScriptEngineProviderTypes() {
  TCoreIoCRegister::RegisterType<IKWScriptEngineProvider, TKWScriptEngineProvider>(true);
}

}  // namespace quillon
