// How a failure of managed code reaches the user: raised on with the managed source and, when
// there is one, the stack trace, each on a line of its own; or logged on the action as three
// messages. The design-time events of the .NET actions raise their failures this way.
#pragma once

#include <memory>
#include <string>

#include "platform/clr/clr_exception.h"

namespace quillon {

class ICustomActionDesignTime;
class ICustomActionDesignTimeContext;
class TKWAction;

inline std::string WithManagedDetail(const std::string& prefix, const ECLRException& e) {
  std::string text = prefix + e.Message() + "\r\nSource : " + e.Source() + "\r\n";
  if (!e.StackTrace().empty()) text += "StackTrace : " + e.StackTrace();
  return text;
}

// "Error executing Action : …", "Source     : …" and, when there is one, "StackTrace : …".
void LogManagedFailure(TKWAction& action, const ECLRException& e);

// Calls OnLoaded (loaded) or OnPropertiesChanged; a failure raises "Error calling <event> of
// action : " and its message. An access violation passes.
void CallDesignTimeEvent(ICustomActionDesignTime& designTime, bool loaded,
                         const std::shared_ptr<ICustomActionDesignTimeContext>& context);

}  // namespace quillon
