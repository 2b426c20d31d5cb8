// Failures of the HTTP library: the client's own exception with its transport error code, and
// the run-time library classes the URI and client report argument and feature errors with.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/exception.h"

namespace quillon::http {

QUILLON_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException);
QUILLON_DECLARE_EXCEPTION(ENotImplemented, Exception);

// A failed exchange; ErrorCode is the transport error (12002 timed out, 12017 cancelled, ...).
class EHttpClientException : public Exception {
 public:
  EHttpClientException(std::string message, uint32_t errorCode)
      : Exception(std::move(message)), error_(errorCode) {}
  uint32_t ErrorCode() const noexcept { return error_; }
  std::string_view ClassName() const noexcept override { return "EHttpClientException"; }

 private:
  uint32_t error_;
};

}  // namespace quillon::http
