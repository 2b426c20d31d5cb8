/*
 * Keeps one process-wide entry point behind a mutex; readers get a shared pointer, so a function
 * being called stays alive while another thread replaces it.
 */
#include "core/variables/expansion_hook.h"

#include <mutex>

namespace quillon {

namespace {

std::mutex& HookLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<const TNamespaceExpansionHook>& HookSlot() {
  static std::shared_ptr<const TNamespaceExpansionHook> slot;
  return slot;
}

}  // namespace

void SetNamespaceExpansionHook(TNamespaceExpansionHook hook) {
  // An empty function becomes a null pointer, so readers need to test only the pointer.
  auto installed = hook ? std::make_shared<const TNamespaceExpansionHook>(std::move(hook)) : nullptr;
  std::lock_guard guard(HookLock());
  HookSlot() = std::move(installed);
}

std::shared_ptr<const TNamespaceExpansionHook> GetNamespaceExpansionHook() {
  std::lock_guard guard(HookLock());
  return HookSlot();
}

}  // namespace quillon
