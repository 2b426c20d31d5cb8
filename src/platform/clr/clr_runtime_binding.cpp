#include "platform/clr/clr_runtime_binding.h"

#include <utility>

#include "core/base/instance_slot.h"
#include "platform/clr/cor_error.h"

namespace quillon {

namespace {

// No managed runtime ships with the engine on this platform: there is no library to load.
class TNoRuntimeBinding final : public IClrRuntimeBinding {
 public:
  bool Load() override { return false; }
  HRESULT BindToRuntime(const std::string&, std::string_view, uint32_t, std::string_view, std::string_view,
                        std::shared_ptr<IInterface>& host) override {
    host.reset();
    return E_FAIL;
  }
};

TInstanceSlot<IClrRuntimeBinding>& BindingSlot() {
  static TInstanceSlot<IClrRuntimeBinding> slot;
  return slot;
}

}  // namespace

std::shared_ptr<IClrRuntimeBinding> ClrRuntimeBinding() {
  return BindingSlot().GetOrMake([] { return std::make_shared<TNoRuntimeBinding>(); });
}

std::shared_ptr<IClrRuntimeBinding> SetClrRuntimeBinding(std::shared_ptr<IClrRuntimeBinding> binding) {
  return BindingSlot().Replace(std::move(binding));
}

}  // namespace quillon
