// Process-wide hooks through which a host program shows what a run reports (status text,
// progress total, message boxes). Set before runs, read from any run thread; a hook not set
// means the host shows nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace quillon {

// One process-wide hook: Set and Get may run on any threads; a caller keeps the hook it got
// even when the host replaces it meanwhile.
template <class Signature>
class TScriptHostHook {
 public:
  using TFunction = std::function<Signature>;
  void Set(TFunction function) {
    auto held = function ? std::make_shared<const TFunction>(std::move(function)) : nullptr;
    std::lock_guard lock(mutex_);
    function_ = std::move(held);
  }
  std::shared_ptr<const TFunction> Get() const {
    std::lock_guard lock(mutex_);
    return function_;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const TFunction> function_;
};

// text, set colour, colour, set bold, bold
using TSetBuildStatusMethodEx = TScriptHostHook<void(const std::string&, bool, int32_t, bool, bool)>;
using TSetEstimatedProgressTotalMethod = TScriptHostHook<void(int32_t)>;

// text, title, style: the result code of the button pressed
using TMessageBoxMethod = TScriptHostHook<int(const std::string&, const std::string&, int)>;

TSetBuildStatusMethodEx& SetBuildStatusMethodEx();
TSetEstimatedProgressTotalMethod& SetEstimatedProgressTotalMethod();
// Scripts and actions (error dialogs) show their message boxes through this one hook.
TMessageBoxMethod& MessageBoxHook();

// The result code of the default button of a message box style (buttons in style & 0xF,
// default button in style & 0xF00).
int DefaultMessageBoxResult(int style);
// Shows the box through the hook; without one nothing is shown and the default button answers.
int ShowMessageBox(const std::string& text, const std::string& title, int style);

}  // namespace quillon
