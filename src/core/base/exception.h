// The one exception base of the engine: every failure carries an English message and the
// class name the system reports it under.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace quillon {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }

  // The class name as the system reports it ("EIoCException", ...).
  virtual std::string_view ClassName() const noexcept { return "Exception"; }

 private:
  std::string message_;
};

// Declares an exception class Name deriving from Base with Base's constructors.
#define QUILLON_DECLARE_EXCEPTION(Name, Base)                                   \
  class Name : public Base {                                                    \
   public:                                                                      \
    using Base::Base;                                                           \
    std::string_view ClassName() const noexcept override { return #Name; }      \
  }

// The run-time library's own failures, under the class names the system reports them by.
QUILLON_DECLARE_EXCEPTION(EConvertError, Exception);        // a text that is not a value, a format mismatch
QUILLON_DECLARE_EXCEPTION(EArgumentException, Exception);   // an argument out of its range
QUILLON_DECLARE_EXCEPTION(EListError, Exception);           // a list index out of bounds, a duplicate refused
QUILLON_DECLARE_EXCEPTION(ERangeError, Exception);          // a start index or count outside the text
QUILLON_DECLARE_EXCEPTION(EInvalidPointer, Exception);      // an object destroyed while still referenced
QUILLON_DECLARE_EXCEPTION(EAssertionFailed, Exception);     // an internal consistency check
QUILLON_DECLARE_EXCEPTION(EStreamError, Exception);         // a stream could not be opened, read or written
QUILLON_DECLARE_EXCEPTION(EAccessViolation, Exception);     // the system's own pointer checks only
QUILLON_DECLARE_EXCEPTION(ENotSupportedException, Exception);
QUILLON_DECLARE_EXCEPTION(EIntfCastError, Exception);      // an object lacks the interface asked for

// The text a log line or an error message shows for a caught failure: an engine exception's own
// message, else what() of any other.
std::string ExceptionMessage(const std::exception& e);

}  // namespace quillon
