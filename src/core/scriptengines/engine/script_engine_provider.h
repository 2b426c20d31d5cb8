// The one engine provider of the process: engine classes by language, and a pool of at most
// four idle engines shared by all languages, lent per step and given back.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/scripting/script_engine.h"

namespace quillon {

class TKWScriptEngineProvider : public IKWScriptEngineProvider {
 public:
  static constexpr std::size_t kMaxIdleEngines = 4;

  ~TKWScriptEngineProvider() override;

  std::shared_ptr<IKWActionScriptEngine> GetEngine(const std::string& language, bool noCache) override;
  void ReleaseEngine(const std::shared_ptr<IKWActionScriptEngine>& engine, bool allowCache) override;
  std::shared_ptr<IKWActionScriptEngine> FindEngineForAction(const std::shared_ptr<IKWAction>& action) override;
  void RegisterEngineClass(TKWScriptEngineClassRef engineClass) override;
  TKWScriptEngineClassRef FindEngineClass(std::string_view language) override;
  void GetLanguages(TStringList& languages) override;

  std::size_t IdleCount() const;
  std::size_t LentCount() const;

 private:
  struct IdleEngine {
    std::string Language;
    std::shared_ptr<IKWActionScriptEngine> Engine;
  };

  // Lower-cased language, class; in registration order.
  mutable std::shared_mutex FClassLock;
  std::vector<std::pair<std::string, TKWScriptEngineClassRef>> FScriptEngineClasses;
  // Engines are never reset or made under FLock, so a reset may call back into the provider.
  mutable std::mutex FLock;
  std::vector<IdleEngine> FFreeEngines;
  std::vector<std::shared_ptr<IKWActionScriptEngine>> FBusyEngines;
  // FBusyEngines.size(), set under FLock: a runner asks at every step for the engine lent to its
  // action, and while none is lent it is told so without the lock.
  std::atomic<std::size_t> FLentCount{0};
};

// Binds IKWScriptEngineProvider to the provider as a singleton of the service container.
void RegisterScriptEngineProviderTypes();

}  // namespace quillon
