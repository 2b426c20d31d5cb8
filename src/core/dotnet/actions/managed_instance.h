// The instance of a managed class that a .NET action drives: made in the assembly cache's
// domain on first use, kept until the cache unloads that domain, when its owner is told first
// so it can let the instance clean up.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/base/variant.h"
#include "platform/clr/clr_interfaces.h"

namespace quillon {

class IAssemblyCache;

class TManagedInstance {
 public:
  // Listens to the process's assembly cache from now on; onUnloadPending runs on the
  // unloading thread while the instance is still held, which is forgotten right after.
  explicit TManagedInstance(std::function<void()> onUnloadPending);
  ~TManagedInstance();
  TManagedInstance(const TManagedInstance&) = delete;
  TManagedInstance& operator=(const TManagedInstance&) = delete;

  // The held instance, else a new one of className from assembly. Null when the assembly does
  // not load (loadFailed has been told its name) or the class made nothing; a runtime failure
  // raises ECLRException.
  TVariant Get(const std::string& assembly, const std::string& className,
               const std::function<void(const std::string& assembly)>& loadFailed);
  // Null when none is held.
  TVariant Held() const;
  // The held instance's type; none without an instance.
  std::shared_ptr<_Type> Type() const;
  void Forget();

  // The interface of a contract the instance answers; none for a value that is no object.
  template <class I>
  static std::shared_ptr<I> As(const TVariant& instance) {
    return std::dynamic_pointer_cast<I>(ObjectOf(instance));
  }
  static bool IsNone(const TVariant& instance) { return instance.IsNull() || instance.IsEmpty(); }

 private:
  class TListener;
  static std::shared_ptr<IInterface> ObjectOf(const TVariant& instance);

  std::shared_ptr<TListener> listener_;
  std::weak_ptr<IAssemblyCache> cache_;
  mutable std::mutex lock_;
  TVariant instance_ = TVariant::Null();
  std::shared_ptr<_Type> type_;
};

}  // namespace quillon
