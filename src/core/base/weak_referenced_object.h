// Base of the engine's shared objects that others may hold weakly (channels, serializable
// objects, descriptors, the application instance), with a per-object re-entrant monitor.
#pragma once

#include <memory>
#include <string_view>

#include "core/base/interface.h"
#include "core/base/reentrant_lock.h"

namespace quillon {

// What a weakly referenceable object answers about its own lifetime.
class IWeakReferenceableObject : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3D7F9CB5-27F2-41BF-8C5F-F6195C578755}";

  // The number of strong references that keep the object alive; 0 once the last one has
  // gone (in particular inside the destructor).
  virtual int GetRefCount() const = 0;
};

// Objects of this class live in std::shared_ptr and are held weakly through std::weak_ptr
// (TWeakReference), so a weak link empties itself when the last strong reference goes, on
// whatever thread that happens. Create instances with std::make_shared or a factory that
// returns a shared_ptr; shared_from_this is not available inside constructors.
class TWeakReferencedObject : public virtual IInterface,
                              public IWeakReferenceableObject,
                              public std::enable_shared_from_this<TWeakReferencedObject> {
 public:
  TWeakReferencedObject() = default;
  TWeakReferencedObject(const TWeakReferencedObject&) = delete;
  TWeakReferencedObject& operator=(const TWeakReferencedObject&) = delete;
  ~TWeakReferencedObject() override;

  int GetRefCount() const override;

  // The object's monitor: a re-entrant lock that code serialising work on this one object
  // takes (see SafeMonitorTryEnter in core/utils/sync.h for the non-blocking form).
  TReentrantLock& Monitor() const noexcept { return monitor_; }

 private:
  mutable TReentrantLock monitor_;
};

}  // namespace quillon
