// How the service container makes an instance without arguments: a delegate, or a class's
// parameterless construction bound at registration time (no run-time type walk).
#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "core/base/interface.h"

namespace quillon {

// Makes a new instance of a service; may answer empty when it cannot.
using TActivatorDelegate = std::function<std::shared_ptr<IInterface>()>;

class TClassActivator {
 public:
  // A new TImplementation as a plain interface reference. The caller still has to query it for
  // TInterface: an implementation that is not a TInterface is handed back all the same, so that
  // the container can report the mismatch.
  template <class TInterface, class TImplementation>
  static std::shared_ptr<IInterface> CreateInstance() {
    static_assert(std::is_default_constructible_v<TImplementation>,
                  "a service implementation needs a parameterless constructor");
    if constexpr (std::is_convertible_v<TImplementation*, TInterface*>) {
      // Going through TInterface picks its IInterface base even when the class implements
      // several interfaces and so holds several IInterface bases.
      return std::shared_ptr<TInterface>(std::make_shared<TImplementation>());
    } else {
      static_assert(std::is_convertible_v<TImplementation*, IInterface*>,
                    "a service implementation must derive from IInterface");
      return std::shared_ptr<IInterface>(std::make_shared<TImplementation>());
    }
  }
};

}  // namespace quillon
