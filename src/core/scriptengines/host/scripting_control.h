// What the script site asks of the control that owns it: the full script text, the engine's
// ProgID, where errors go, the user variables the script names bare, and breakpoint lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/interface.h"
#include "core/base/variant.h"
#include "platform/dispatch/dispatch.h"

namespace quillon {

// Lives as long as its owner; the site and the user-variable object hold it unowned.
class IQuillonActiveScriptingControl : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{61B001D8-8333-4A88-9886-F9364A271E13}";
  // Raises "Unabled to load file : " for a used unit that does not exist.
  virtual std::string InternalGetScriptText() = 0;
  virtual std::string GetLanguage() = 0;
  // line and column zero-based as the engine reports them; column -1 when it knows none.
  virtual void ScriptError(const TExcepInfo& info, bool& handled, int32_t line, int32_t column) = 0;
  virtual TVariant GetUserVar(int32_t id) = 0;
  virtual HRESULT SetUserVar(int32_t id, const TVariant& value) = 0;
  // -1 when the name is no user variable.
  virtual int32_t GetUserVarID(const std::string& name) = 0;
};

class IQuillonActiveScriptingControlDebug : public virtual IQuillonActiveScriptingControl {
 public:
  static constexpr std::string_view IID = "{3F364265-4699-44A3-B572-5566D5D61E70}";
  virtual std::vector<int32_t> GetBreakPoints() = 0;
};

}  // namespace quillon
