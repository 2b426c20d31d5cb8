/*
 * Returns the script object itself as IInterface, sharing ownership with its existing holders.
 */
#include "core/scripting/interfaced_dispatch_wrapper.h"

namespace quillon {

std::shared_ptr<IInterface> TKWInterfacedDispatchWrapper::GetImplementation() {
  return std::static_pointer_cast<IInterface>(shared_from_this());
}

}  // namespace quillon
