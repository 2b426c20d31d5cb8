/*
 * Makes services and holds a singleton's instance twice: as a strong reference guarded by the
 * container's lock, and as a weak snapshot behind an atomic pointer for readers without the lock.
 * Resolve tries the snapshot first, then takes the lock, looks again and only then calls Make.
 * ReleaseInstance clears both under the same lock.
 */
#include "core/ioc/ioc_registration.h"

#include <utility>

#include "core/ioc/ioc_exceptions.h"

namespace quillon {

TIoCRegistration::TIoCRegistration(std::recursive_mutex& lock, std::string_view interfaceIid,
                                   std::string_view interfaceName, TActivatorDelegate implClass,
                                   TActivatorDelegate activatorDelegate, bool isSingleton)
    : lock_(lock),
      interfaceIid_(interfaceIid),
      interfaceName_(interfaceName),
      implClass_(std::move(implClass)),
      activatorDelegate_(std::move(activatorDelegate)),
      isSingleton_(isSingleton) {}

TIoCRegistration::~TIoCRegistration() = default;

// The class wins when both ways are set. Only an empty answer from the delegate raises.
std::shared_ptr<IInterface> TIoCRegistration::Make() const {
  if (implClass_) return implClass_();
  if (activatorDelegate_) {
    std::shared_ptr<IInterface> instance = activatorDelegate_();
    if (!instance) {
      throw EIoCResolutionException("The Activator Delegate registered for type " + interfaceName_ +
                                    " did not instantiate an instance");
    }
    return instance;
  }
  return nullptr;
}

std::shared_ptr<IInterface> TIoCRegistration::PublishedInstance() const {
  const TPublished* published = published_.load(std::memory_order_acquire);
  // A reader that loaded the snapshot just before a release gets null here once the instance has
  // died, and Resolve goes on to the locked path.
  return published ? published->Instance.lock() : nullptr;
}

std::shared_ptr<IInterface> TIoCRegistration::Resolve() {
  if (!isSingleton_) {
    // Constructors of services resolve other services, so the same thread re-enters the lock.
    std::lock_guard guard(lock_);
    return Make();
  }
  if (std::shared_ptr<IInterface> instance = PublishedInstance()) return instance;

  std::lock_guard guard(lock_);
  // Another thread may have made the instance while this one waited for the lock.
  if (instance_) return instance_;
  // If Make throws or answers null, nothing is stored and the next Resolve tries again.
  std::shared_ptr<IInterface> instance = Make();
  if (instance) {
    instance_ = instance;
    publications_.push_back(std::make_unique<TPublished>(TPublished{instance}));
    // The snapshot must be complete before this store, whose release order pairs with the acquire
    // load in PublishedInstance. Older snapshots stay in publications_: resolve, release, resolve
    // leaves two.
    published_.store(publications_.back().get(), std::memory_order_release);
  }
  return instance;
}

void TIoCRegistration::ReleaseInstance() {
  if (!isSingleton_) return;
  std::shared_ptr<IInterface> released;
  {
    std::lock_guard guard(lock_);
    published_.store(nullptr, std::memory_order_release);
    released = std::move(instance_);
  }
  // The instance's destructor, if this was the last reference, runs outside the lock.
}

}  // namespace quillon
