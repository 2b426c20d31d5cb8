// The one way a failure of custom code reaches the user for each event of an action whose
// work custom code does: a run logs it, a validation lists it, loading shows it in a box, an
// edit raises it. An access violation passes where it can: it is the system's fault, not the
// custom code's.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "core/base/exception.h"

namespace quillon {

class IInterface;
class IKWActionValidationError;
class TKWAction;

// Unbinds a context object however a call of custom code ends, so the code keeps nothing of
// the action.
struct TContextUnbind {
  std::shared_ptr<IInterface> context;
  ~TContextUnbind();
};

// Logs "Error executing action : …" on the action.
void ReportExecuteFailure(TKWAction& action, const std::exception& e);
// Adds ("Error Validating action :", the message on one line) to the list, when there is one.
void ReportValidateFailure(const std::shared_ptr<IKWActionValidationError>& error, const std::exception& e);
// The error box of a design-time event such as "OnLoaded".
void ShowEventErrorBox(const std::string& event, const std::string& message);
// Raises "Error calling OnPropertiesChanged : …".
[[noreturn]] void RaisePropertiesChangedFailure(const std::exception& e);

// Each runs call, which answers the event's result, in the event's frame; a failure answers false.
template <class F>
bool ExecuteFrame(TKWAction& action, F&& call) {
  try {
    return call();
  } catch (const EAccessViolation&) {
    throw;
  } catch (const std::exception& e) {
    ReportExecuteFailure(action, e);
    return false;
  }
}

template <class F>
bool ValidateFrame(const std::shared_ptr<IKWActionValidationError>& error, F&& call) {
  try {
    return call();
  } catch (const std::exception& e) {
    ReportValidateFailure(error, e);
    return false;
  }
}

template <class F>
void LoadedFrame(F&& call) {
  try {
    call();
  } catch (const EAccessViolation&) {
    throw;
  } catch (const std::exception& e) {
    ShowEventErrorBox("OnLoaded", ExceptionMessage(e));
  }
}

template <class F>
void PropertiesChangedFrame(F&& call) {
  try {
    call();
  } catch (const EAccessViolation&) {
    throw;
  } catch (const std::exception& e) {
    RaisePropertiesChangedFailure(e);
  }
}

}  // namespace quillon
