// The failures of variables and namespaces.
#pragma once

#include <string>

#include "core/base/exception.h"

namespace quillon {

QUILLON_DECLARE_EXCEPTION(EVariableException, Exception);
// A value that does not fit the variable's type.
QUILLON_DECLARE_EXCEPTION(EVariableTypeException, EVariableException);
// A variable whose value leads back to itself: the expression engine raises it on a repeated
// reference, and a namespace reset when its ordering finds a dependency cycle.
QUILLON_DECLARE_EXCEPTION(EVariableRecursionException, EVariableException);
// The namespace reset's older name for the same failure; one class, so one handler catches both.
using EKWVariableRecursionException = EVariableRecursionException;
// Declared for callers; the variables themselves never raise them.
QUILLON_DECLARE_EXCEPTION(EVariableDoesNotExist, EVariableException);
QUILLON_DECLARE_EXCEPTION(EVariableFormatException, EVariableException);

// A reset that failed, naming the variable beside the failure's message.
class EVariableResetException : public Exception {
 public:
  EVariableResetException(std::string variableName, std::string message)
      : Exception(std::move(message)), variableName_(std::move(variableName)) {}
  std::string_view ClassName() const noexcept override { return "EVariableResetException"; }
  const std::string& VariableName() const noexcept { return variableName_; }

 private:
  std::string variableName_;
};

}  // namespace quillon
