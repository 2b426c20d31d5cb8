/*
 * Reports failures of managed code in two ways: as separate log messages on the action, or as a
 * new exception whose text names the design-time event that failed.
 */
#include "core/dotnet/actions/managed_failure_text.h"

#include <exception>

#include "core/actions/base_action.h"
#include "core/base/exception.h"
#include "core/contracts/custom_action_contract.h"

namespace quillon {

void LogManagedFailure(TKWAction& action, const ECLRException& e) {
  action.SendMessage("Error executing Action : " + e.Message(), TStatusTag::Error);
  action.SendMessage("Source     : " + e.Source(), TStatusTag::Error);
  if (!e.StackTrace().empty()) action.SendMessage("StackTrace : " + e.StackTrace(), TStatusTag::Error);
}

void CallDesignTimeEvent(ICustomActionDesignTime& designTime, bool loaded,
                         const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  const std::string prefix =
      loaded ? "Error calling OnLoaded of action : " : "Error calling OnPropertiesChanged of action : ";
  try {
    if (loaded) {
      designTime.OnLoaded(context);
    } else {
      designTime.OnPropertiesChanged(context);
    }
  } catch (const ECLRException& e) {
    throw Exception(WithManagedDetail(prefix, e));
  } catch (const EAccessViolation&) {
    // Has to stand before the std::exception handler, which would otherwise be able to turn an
    // access violation into an ordinary Exception and hide its type from callers.
    throw;
  } catch (const std::exception& e) {
    throw Exception(prefix + ExceptionMessage(e));
  }
}

}  // namespace quillon
