/*
 * Makes one managed object on demand, keeps it with its type under a lock, and drops both when the
 * assembly cache announces an unload. The constructor registers a listener with the cache and the
 * destructor removes it; in between, Get returns the held object or makes one.
 */
#include "core/dotnet/actions/managed_instance.h"

#include <utility>

#include "core/dotnet/assembly_cache.h"
#include "core/dotnet/check_managed.h"

namespace quillon {

class TManagedInstance::TListener final : public IAppDomainUnloadNotify {
 public:
  explicit TListener(std::function<void()> notify) : notify_(std::move(notify)) {}
  void NotifyUnloadPending() override { notify_(); }

 private:
  std::function<void()> notify_;
};

// The listener captures this, so the object must stay at its address until the destructor has
// removed the listener. The owner's callback runs before Forget and can still use the instance.
TManagedInstance::TManagedInstance(std::function<void()> onUnloadPending)
    : listener_(std::make_shared<TListener>([this, onUnloadPending = std::move(onUnloadPending)] {
        if (onUnloadPending) onUnloadPending();
        Forget();
      })) {
  auto cache = CoreAssemblyCache();
  cache->AddUnloadNotify(listener_);
  cache_ = cache;
}

TManagedInstance::~TManagedInstance() {
  // If the cache is already gone there is nothing to unregister from.
  if (auto cache = cache_.lock()) cache->RemoveUnloadNotify(listener_.get());
}

TVariant TManagedInstance::Get(const std::string& assembly, const std::string& className,
                               const std::function<void(const std::string&)>& loadFailed) {
  std::lock_guard guard(lock_);
  if (!IsNone(instance_)) return instance_;
  std::shared_ptr<_Assembly> loaded;
  CoreAssemblyCache()->LoadAssembly(assembly, loaded);
  if (!loaded) {
    // Runs with lock_ held. Nothing is stored on this path, so the next Get tries the load again.
    if (loadFailed) loadFailed(assembly);
    return TVariant::Null();
  }
  TVariant made;
  CheckManaged(loaded->CreateInstance_2(className, true, made));
  if (IsNone(made)) return TVariant::Null();
  std::shared_ptr<_Type> type;
  CheckManaged(loaded->GetType_2(className, type));
  // Both members are set only after both managed calls have passed; if a check throws, neither
  // changes.
  instance_ = std::move(made);
  type_ = std::move(type);
  return instance_;
}

TVariant TManagedInstance::Held() const {
  std::lock_guard guard(lock_);
  return instance_;
}

std::shared_ptr<_Type> TManagedInstance::Type() const {
  std::lock_guard guard(lock_);
  return type_;
}

void TManagedInstance::Forget() {
  TVariant instance;
  std::shared_ptr<_Type> type;
  {
    std::lock_guard guard(lock_);
    instance = std::exchange(instance_, TVariant::Null());
    type = std::move(type_);
  }
  // Released outside the lock: a managed finaliser may call back into the action.
}

std::shared_ptr<IInterface> TManagedInstance::ObjectOf(const TVariant& instance) {
  // A value of any other variant type, Null included, gives no object.
  return instance.VarType() == varDispatch ? instance.ToDispatch() : nullptr;
}

}  // namespace quillon
