/*
 * Turns the exception that ended a call into error information tagged with the object's own GUID,
 * and answers S_OK only for that GUID.
 */
#include "core/base/interfaced_error_object.h"

#include "core/base/exception.h"
#include "core/base/guid.h"
#include "core/base/names.h"

namespace quillon {

namespace {

std::string MessageOf(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    // An exception_ptr can only be inspected by rethrowing it, and rethrowing a null one is
    // undefined, hence the early return.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return ExceptionMessage(e);
  } catch (...) {
    return "Unknown exception";
  }
}

}  // namespace

TInterfacedErrorObject::TInterfacedErrorObject() : my_id_(NewGuidString()) {}

HRESULT TInterfacedErrorObject::InterfaceSupportsErrorInfo(std::string_view iid) const {
  // Identities are compared by value: the hexadecimal digits may come in either case.
  return SameText(iid, my_id_) ? S_OK : S_FALSE;
}

HRESULT TInterfacedErrorObject::SafeCallException(std::exception_ptr error) {
  SetErrorInfo(TErrorInfo{MessageOf(error), my_id_, {}, {}});
  return E_UNEXPECTED;
}

}  // namespace quillon
