// The parts of an action that few actions use: texts typed over the defaults, a comment, the
// run-as password, the type ID, the variable its log goes to, dynamic properties, an injected
// action and a breakpoint.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quillon {

class IActionBreakPoint;
class IKWAction;

// Made when one of them is first set, so the thousands of actions of a generated project,
// which set none, do not carry them.
struct TActionExtras {
  std::string customLogTitle;
  std::string customDescription;
  std::string actionComment;
  std::string impersonatePassword;
  std::string actionTypeID;
  std::string logToVariable;
  std::vector<std::string> dynamicPropertyNames;
  std::shared_ptr<IKWAction> injected;
  std::shared_ptr<IActionBreakPoint> breakPoint;
};

}  // namespace quillon
