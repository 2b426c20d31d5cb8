// The script object through which scripts reach the variables of the action an engine is
// bound to. Each engine resolves its own instance from the service container.
#pragma once

#include <memory>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IKWAction;

class IVariablesScriptObject : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E27248FB-F81C-4D82-9945-5802D937B3DA}";
  // Binds the action's variables; none unbinds. Variable member ids start again.
  virtual void SetAction(const std::shared_ptr<IKWAction>& action) = 0;
};

}  // namespace quillon
