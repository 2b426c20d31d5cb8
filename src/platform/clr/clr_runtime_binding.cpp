#include "platform/clr/clr_runtime_binding.h"

#include <mutex>
#include <utility>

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

struct TBindingSlot {
  std::mutex lock;
  std::shared_ptr<IClrRuntimeBinding> binding;
};

TBindingSlot& Slot() {
  static TBindingSlot slot;
  return slot;
}

}  // namespace

std::shared_ptr<IClrRuntimeBinding> ClrRuntimeBinding() {
  TBindingSlot& slot = Slot();
  std::lock_guard guard(slot.lock);
  if (!slot.binding) slot.binding = std::make_shared<TNoRuntimeBinding>();
  return slot.binding;
}

std::shared_ptr<IClrRuntimeBinding> SetClrRuntimeBinding(std::shared_ptr<IClrRuntimeBinding> binding) {
  TBindingSlot& slot = Slot();
  std::lock_guard guard(slot.lock);
  std::swap(slot.binding, binding);
  return binding;
}

}  // namespace quillon
