#include "core/base/weak_referenced_object.h"

namespace quillon {

// Out of line so that the class's vtable and type information live once, in the library,
// and dynamic casts agree across dlopen'ed modules.
TWeakReferencedObject::~TWeakReferencedObject() = default;

int TWeakReferencedObject::GetRefCount() const {
  return static_cast<int>(weak_from_this().use_count());
}

}  // namespace quillon
