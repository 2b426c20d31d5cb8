// Base of the engine's hand-written script objects (services, lists, contexts): reference
// counted, weakly referenceable, with a fixed member table answered by number.
#pragma once

#include <memory>
#include <string_view>

#include "core/base/interfaced_error_object.h"
#include "platform/dispatch/dispatch_object.h"

namespace quillon {

// Lets code that holds a script object reach the native object behind it.
class IKWDispatchWrapper : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{41DA31F8-DE29-490D-9193-A9F6C7E57A78}";
  virtual std::shared_ptr<IInterface> GetImplementation() = 0;
};

class TKWInterfacedDispatchWrapper : public TInterfacedErrorObject, public IKWDispatchWrapper, public TDispatchObject {
 public:
  std::shared_ptr<IInterface> GetImplementation() override;
};

}  // namespace quillon
