// A guard that switches off the file-system redirection of 32-bit processes on 64-bit systems
// for one program launch, and switches it back on when the last reference goes. Where the
// platform has no such redirection the guard reports Is64Bit false and switches nothing.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IWow64Redirect : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{162FB7DA-03CA-4D61-B72F-C650C82B3A03}";

  // Whether the platform offers the switch.
  virtual bool Is64Bit() = 0;
  // Switches redirection off unless this guard already did.
  virtual void DisableRedirection() = 0;
  // Switches it back on when this guard switched it off.
  virtual void RevertRedirection() = 0;
};

// The platform's redirection switch: Disable answers success and hands back the value that
// Revert needs to switch redirection on again.
struct TWow64RedirectionSwitch {
  std::function<bool(void*& oldValue)> Disable;
  std::function<bool(void* oldValue)> Revert;
};

// A guard over this platform's switch (there is none here).
std::shared_ptr<IWow64Redirect> NewWow64Redirect();
// A guard over the given switch; a switch without Disable counts as none.
std::shared_ptr<IWow64Redirect> NewWow64Redirect(TWow64RedirectionSwitch platformSwitch);

}  // namespace quillon
