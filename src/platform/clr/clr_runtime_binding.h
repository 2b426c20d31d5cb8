// The seam between the engine and a managed runtime: it loads the runtime's library and binds
// a runtime version, handing out its host. This platform embeds no managed runtime, so the
// product's binding finds no library; tests and a later back-end put their own in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/error_info.h"
#include "core/base/interface.h"

namespace quillon {

class IClrRuntimeBinding {
 public:
  virtual ~IClrRuntimeBinding() = default;
  // Loads the runtime library and finds its binding entry; false when either is missing. Asked
  // again before every start until it has succeeded once.
  virtual bool Load() = 0;
  // Binds the runtime of the version ("v4.0.30319") and flavour ("wks", "svr"), passing the
  // start-up flags unchanged, and hands out the object of the class and interface asked for.
  virtual HRESULT BindToRuntime(const std::string& version, std::string_view flavour, uint32_t startupFlags,
                                std::string_view classId, std::string_view interfaceId,
                                std::shared_ptr<IInterface>& host) = 0;
};

// The binding in use: the one put in place, else the product's, which loads nothing.
std::shared_ptr<IClrRuntimeBinding> ClrRuntimeBinding();
// Puts binding in place (none restores the product's); answers the one it replaced.
std::shared_ptr<IClrRuntimeBinding> SetClrRuntimeBinding(std::shared_ptr<IClrRuntimeBinding> binding);

}  // namespace quillon
