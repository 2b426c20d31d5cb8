// One registration of the service container: how to make the service, and for a singleton the
// shared instance, published so that resolving an instance already made takes no lock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/ioc/ioc_activator.h"

namespace quillon {

class TIoCRegistration {
 public:
  // `lock` is the container's re-entrant lock; it outlives the record.
  TIoCRegistration(std::recursive_mutex& lock, std::string_view interfaceIid, std::string_view interfaceName,
                   TActivatorDelegate implClass, TActivatorDelegate activatorDelegate, bool isSingleton);
  TIoCRegistration(const TIoCRegistration&) = delete;
  TIoCRegistration& operator=(const TIoCRegistration&) = delete;
  ~TIoCRegistration();

  const std::string& InterfaceIid() const { return interfaceIid_; }
  const std::string& InterfaceName() const { return interfaceName_; }
  bool IsSingleton() const { return isSingleton_; }

  // A new instance for a transient registration; for a singleton the shared instance, made once
  // on first use. Empty when the registration has neither a class nor a delegate. Raises
  // EIoCResolutionException when the delegate makes nothing; a constructor's exception passes.
  std::shared_ptr<IInterface> Resolve();

  // Drops the container's reference to a singleton's instance, so the next Resolve makes a new
  // one. Does nothing for a transient registration.
  void ReleaseInstance();

 private:
  // An immutable snapshot that lock-free readers dereference. It holds the instance weakly so
  // that a released singleton dies with its last user, and it stays allocated until the record
  // dies, because a reader may still be looking at it after the release.
  struct TPublished {
    std::weak_ptr<IInterface> Instance;
  };

  std::shared_ptr<IInterface> Make() const;
  std::shared_ptr<IInterface> PublishedInstance() const;

  std::recursive_mutex& lock_;
  const std::string interfaceIid_;
  const std::string interfaceName_;
  const TActivatorDelegate implClass_;
  const TActivatorDelegate activatorDelegate_;
  const bool isSingleton_;

  // Guarded by lock_.
  std::shared_ptr<IInterface> instance_;
  std::vector<std::unique_ptr<TPublished>> publications_;

  std::atomic<const TPublished*> published_{nullptr};
};

}  // namespace quillon
