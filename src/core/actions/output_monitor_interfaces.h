// Output monitors: watchers over an action's log messages that match a text, wildcard or
// regular expression and fail, succeed, hide lines, terminate or copy matches to a variable.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/actions/action_interfaces.h"
#include "core/base/interface.h"
#include "core/base/reflection/enum_info.h"
#include "core/types/action_types.h"

namespace quillon {

QUILLON_ENUM(TMonitorMatchMode, mmString, mmWildcard, mmRegex)

QUILLON_ENUM(TMonitorBehaviour, mbFailIfFound, mbFailIfNotFound, mbSucceedIfFound, mbSucceedIfNotFound,
             mbSuppress, mbSuppressNonMatching, mbTerminateIfFound, mbFirstMatchToVariable,
             mbLastMatchToVariable, mbAllMatchesToVariable, mbMatchCountToVariable)

class IKWActionOutputMonitor : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{A4A757E7-ED2A-4271-847F-9A9C8993AFFC}";

  // The action's result after one attempt, as this monitor judges it.
  virtual bool GetResult(bool actionResult, const std::shared_ptr<IKWAction>& action) = 0;
  // Looks at one message on its way to the log: may rewrite its text (dropping suppressed
  // lines), ask for it to be suppressed and decide its tag.
  virtual void MonitorOutput(const std::shared_ptr<IKWAction>& action, std::string& message, bool& suppress,
                             TStatusTag& tag, const TMonitorExpandExpressionProc& expand) = 0;
  // Forgets the counts, collected text and error of the previous attempt.
  virtual void Reset() = 0;
  virtual TMonitorBehaviour GetBehaviour() const = 0;
  virtual TMonitorMatchMode GetMatchMode() const = 0;
  virtual void SetBehaviour(TMonitorBehaviour value) = 0;
  virtual void SetMatchMode(TMonitorMatchMode value) = 0;
  virtual std::string GetMatchString() const = 0;
  virtual void SetMatchString(const std::string& value) = 0;
  virtual bool GetCaseSensitive() const = 0;
  virtual void SetCaseSensitive(bool value) = 0;
  virtual std::string GetVariableName() const = 0;
  virtual void SetVariableName(const std::string& value) = 0;
  virtual bool GetWholeWords() const = 0;
  virtual void SetWholeWords(bool value) = 0;
};

}  // namespace quillon
