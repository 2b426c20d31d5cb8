// The failure of an operating-system call, with its error number.
#pragma once

#include <string>
#include <string_view>

#include "core/base/exception.h"

namespace quillon {

class EOSError : public Exception {
 public:
  // "System Error.  Code: <code>.\n<the system's text>", followed by " (<context>)" when one is
  // given, such as the file name.
  EOSError(int errorCode, std::string_view context = {});
  std::string_view ClassName() const noexcept override { return "EOSError"; }
  int ErrorCode() const noexcept { return errorCode_; }

 private:
  int errorCode_;
};

// Raises EOSError for errno.
[[noreturn]] void RaiseLastOSError(std::string_view context = {});

}  // namespace quillon
