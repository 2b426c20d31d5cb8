// A non-owning link to an object derived from TWeakReferencedObject: it answers the object
// while some strong reference keeps it alive, and empty from any thread once it has died.
#pragma once

#include <memory>
#include <string>

#include "core/base/exception.h"
#include "core/base/interface.h"
#include "core/base/type_name.h"
#include "core/base/weak_referenced_object.h"

namespace quillon {

template <class T>
class IWeakReference : public virtual IInterface {
 public:
  virtual bool IsAlive() const = 0;
  // The target, or empty once it has died. Holding the answer keeps the target alive.
  virtual std::shared_ptr<T> Data() const = 0;
};

// A value type: copy it freely; each copy watches the same target and holds no count on it.
// The default-constructed reference watches nothing (IsAlive false), for fields that are set
// later.
template <class T>
class TWeakReference final : public IWeakReference<T> {
 public:
  TWeakReference() = default;

  explicit TWeakReference(const std::shared_ptr<T>& target) {
    if (!target) {
      throw Exception("[" + std::string(TypeName<T>()) + "] passed to TWeakReference was nil");
    }
    if (dynamic_cast<const IWeakReferenceableObject*>(target.get()) == nullptr) {
      throw Exception("TWeakReference can only be used with objects derived from TWeakReferencedObject");
    }
    data_ = target;
  }

  TWeakReference(const TWeakReference&) = default;
  TWeakReference(TWeakReference&&) noexcept = default;
  TWeakReference& operator=(const TWeakReference&) = default;
  TWeakReference& operator=(TWeakReference&&) noexcept = default;

  bool IsAlive() const override { return !data_.expired(); }
  std::shared_ptr<T> Data() const override { return data_.lock(); }

 private:
  std::weak_ptr<T> data_;
};

}  // namespace quillon
