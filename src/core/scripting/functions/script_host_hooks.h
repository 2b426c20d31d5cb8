// What the host program lends the scripts' global functions (clipboard, message boxes, the
// main window's caption, status and progress, saving the project). Set before runs, read from
// any run thread; a hook that is not set leaves the command-line behaviour.
#pragma once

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

struct TScriptHostHooks {
  TScriptHostHook<std::string()> GetClipBoardText;
  TScriptHostHook<void(const std::string&)> CopyToClipBoard;
  TScriptHostHook<void()> SaveProject;
  TScriptHostHook<void(const std::string&)> SetCaption;
  TScriptHostHook<void(int)> SetEstimatedProgressTotal;
  TScriptHostHook<void(const std::string&)> SetBuildStatus;
  // text, set colour, colour, set bold, bold
  TScriptHostHook<void(const std::string&, bool, int32_t, bool, bool)> SetBuildStatusEx;
  // text, title, style: the result code of the button pressed
  TScriptHostHook<int(const std::string&, const std::string&, int)> MessageBox;
};

TScriptHostHooks& ScriptHostHooks();

}  // namespace quillon
