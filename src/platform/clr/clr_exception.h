// The failure of a call into the hosted managed runtime: the managed message (its ToString
// text, with the inner exception's), the managed stack trace, which the run logs as a second
// line, the source and the managed exception itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/error_info.h"
#include "core/base/exception.h"
#include "platform/clr/clr_interfaces.h"

namespace quillon {

class ECLRException : public Exception {
 public:
  explicit ECLRException(std::string message, std::string stackTrace = {})
      : Exception(std::move(message)), stackTrace_(std::move(stackTrace)) {}

  // From a failed call's error information: a managed exception among it gives the message
  // (its ToString, then CR LF and the inner exception's), the stack traces and the source;
  // without one, the description and the error's source.
  static ECLRException CreateEx(const TErrorInfo& errorInfo, const std::shared_ptr<IInterface>& errorObject);

  // A copy whose message has " " and message appended when message is not empty.
  ECLRException Clone(std::string_view message) const;

  std::string_view ClassName() const noexcept override { return "ECLRException"; }
  const std::string& StackTrace() const noexcept { return stackTrace_; }
  const std::string& Source() const noexcept { return source_; }
  // The managed exception's ToString text; empty without one.
  const std::string& ToString() const noexcept { return toString_; }
  const std::shared_ptr<_Exception>& ManagedException() const noexcept { return exception_; }
  // The managed exception's inner exception; none without either.
  std::shared_ptr<_Exception> Get_InnerException() const;

 private:
  std::string stackTrace_;
  std::string source_;
  std::shared_ptr<_Exception> exception_;
  std::string toString_;
};

}  // namespace quillon
