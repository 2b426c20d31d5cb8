/*
 * Pairs switching redirection off with switching it on again: isRedirected_ records that this
 * guard's Disable succeeded, oldValue_ carries what Revert needs, and the destructor reverts what
 * is still open.
 */
#include "core/utils/wow64_redirect.h"

namespace quillon {

namespace {

class TWow64Redirect final : public IWow64Redirect {
 public:
  // is64Bit_ has to be read from switch_, because the parameter has been moved from by then; this
  // relies on switch_ being declared first.
  explicit TWow64Redirect(TWow64RedirectionSwitch platformSwitch)
      : switch_(std::move(platformSwitch)), is64Bit_(static_cast<bool>(switch_.Disable)) {}

  ~TWow64Redirect() override {
    try {
      RevertRedirection();
    } catch (...) {
      // A destructor never throws; redirection stays as the platform left it.
    }
  }

  bool Is64Bit() override { return is64Bit_; }

  void DisableRedirection() override {
    if (!is64Bit_ || isRedirected_) return;
    isRedirected_ = switch_.Disable(oldValue_);
  }

  void RevertRedirection() override {
    if (!is64Bit_ || !isRedirected_ || !switch_.Revert) return;
    // A failed Revert leaves the flag set, so a later call or the destructor tries again.
    if (switch_.Revert(oldValue_)) isRedirected_ = false;
  }

 private:
  TWow64RedirectionSwitch switch_;
  bool is64Bit_;
  void* oldValue_ = nullptr;
  bool isRedirected_ = false;
};

}  // namespace

std::shared_ptr<IWow64Redirect> NewWow64Redirect() { return NewWow64Redirect(TWow64RedirectionSwitch{}); }

std::shared_ptr<IWow64Redirect> NewWow64Redirect(TWow64RedirectionSwitch platformSwitch) {
  return std::make_shared<TWow64Redirect>(std::move(platformSwitch));
}

}  // namespace quillon
