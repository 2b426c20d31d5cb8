/*
 * Turns a failed system call's error number into an exception whose text is complete at
 * construction.
 */
#include "core/utils/os_error.h"

#include <cerrno>
#include <system_error>

namespace quillon {

namespace {

std::string OSErrorText(int errorCode, std::string_view context) {
  std::string message = "System Error.  Code: " + std::to_string(errorCode) + ".\n";
  message += std::system_category().message(errorCode);
  if (!context.empty()) {
    message += " (";
    message += context;
    message += ')';
  }
  return message;
}

}  // namespace

EOSError::EOSError(int errorCode, std::string_view context)
    : Exception(OSErrorText(errorCode, context)), errorCode_(errorCode) {}

// errno is read here, so call this before anything else that may overwrite it.
void RaiseLastOSError(std::string_view context) { throw EOSError(errno, context); }

}  // namespace quillon
