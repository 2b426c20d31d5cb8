// The error object behind a thread's error information: a failing callee may leave an object
// with the description, which the caller asks for richer interfaces (a managed exception
// answers its own). Kept apart from error_info.h so that the many users of the plain
// information do not depend on it.
#pragma once

#include <memory>

#include "core/base/error_info.h"
#include "core/base/interface.h"

namespace quillon {

// Leaves `info` and `errorObject` (may be empty) for the current thread.
void SetErrorInfo(TErrorInfo info, std::shared_ptr<IInterface> errorObject);

// Takes both; false when the thread holds no error information. As with the plain form, the
// information is handed out once.
bool GetErrorInfo(TErrorInfo& info, std::shared_ptr<IInterface>& errorObject);

}  // namespace quillon
