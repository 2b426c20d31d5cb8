// Base of objects whose owner decides their lifetime (held by value or by unique_ptr) but
// that must still be handed to code expecting a shared reference to one of their interfaces.
#pragma once

#include <memory>

#include "core/base/interface.h"

namespace quillon {

class TNonReferenceCountedObject : public virtual IInterface {
 public:
  // A shared reference to this object as T that owns nothing: dropping it never frees the
  // object, so the owner must keep the object alive while the reference is in use. Empty
  // when the object does not implement T.
  template <class T>
  std::shared_ptr<T> NonOwning() {
    T* self = dynamic_cast<T*>(this);
    if (self == nullptr) return {};
    return std::shared_ptr<T>(self, [](T*) {});
  }
};

}  // namespace quillon
