// The failure of a call into the hosted managed runtime: the managed message plus the managed
// stack trace, which the run logs as a second line.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/base/exception.h"

namespace quillon {

class ECLRException : public Exception {
 public:
  explicit ECLRException(std::string message, std::string stackTrace = {})
      : Exception(std::move(message)), stackTrace_(std::move(stackTrace)) {}

  std::string_view ClassName() const noexcept override { return "ECLRException"; }
  const std::string& StackTrace() const noexcept { return stackTrace_; }

 private:
  std::string stackTrace_;
};

}  // namespace quillon
