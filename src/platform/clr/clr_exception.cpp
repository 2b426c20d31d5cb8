/*
 * Turns the error information of a failed managed call into a native exception. The texts are
 * copied out of the managed exception when the object is built, so reading them later makes no
 * further managed call; only the inner exception is fetched anew on request.
 */
#include "platform/clr/clr_exception.h"

namespace quillon {

namespace {

// A managed property read; a failing read leaves the text empty.
template <class Getter>
std::string Read(Getter getter) {
  std::string value;
  if (getter(value) < 0) value.clear();
  return value;
}

}  // namespace

ECLRException ECLRException::CreateEx(const TErrorInfo& errorInfo, const std::shared_ptr<IInterface>& errorObject) {
  ECLRException e(errorInfo.Description);
  e.exception_ = Supports<_Exception>(errorObject);
  if (!e.exception_) {
    e.source_ = errorInfo.Source;
    return e;
  }
  _Exception& managed = *e.exception_;
  e.stackTrace_ = Read([&](std::string& v) { return managed.get_StackTrace(v); });
  e.source_ = Read([&](std::string& v) { return managed.get_Source(v); });
  e.toString_ = Read([&](std::string& v) { return managed.ToString(v); });
  std::string message = e.toString_;
  // Only the first inner level is told.
  std::shared_ptr<_Exception> inner;
  // A negative status and an empty result both count as no inner level; message and stack trace
  // then stay without the CR LF.
  if (managed.get_InnerException(inner) >= 0 && inner) {
    message += "\r\n" + Read([&](std::string& v) { return inner->ToString(v); });
    e.stackTrace_ += "\r\n" + Read([&](std::string& v) { return inner->get_StackTrace(v); });
  }
  e.SetMessage(std::move(message));
  return e;
}

// The copy keeps the stack trace and source and shares the managed exception; "a" cloned with "b"
// reads "a b".
ECLRException ECLRException::Clone(std::string_view message) const {
  ECLRException copy(*this);
  if (!message.empty()) copy.SetMessage(Message() + " " + std::string(message));
  return copy;
}

std::shared_ptr<_Exception> ECLRException::Get_InnerException() const {
  std::shared_ptr<_Exception> inner;
  // Drops whatever a failing call may have left in inner.
  if (exception_ && exception_->get_InnerException(inner) < 0) inner.reset();
  return inner;
}

}  // namespace quillon
