#include "core/scripting/script_engine.h"

#include <mutex>

namespace quillon {
namespace {

std::mutex& ProviderLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<IKWScriptEngineProvider>& ProviderSlot() {
  static std::shared_ptr<IKWScriptEngineProvider> provider;
  return provider;
}

}  // namespace

std::shared_ptr<IKWScriptEngineProvider> ScriptEngineProvider() {
  std::lock_guard guard(ProviderLock());
  return ProviderSlot();
}

void SetScriptEngineProvider(std::shared_ptr<IKWScriptEngineProvider> provider) {
  std::lock_guard guard(ProviderLock());
  ProviderSlot() = std::move(provider);
}

}  // namespace quillon
