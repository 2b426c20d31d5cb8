/*
 * Keeps at most one failure description per thread, with an optional error object. Setting
 * replaces both; getting moves both out and empties the slot, so a second get answers false.
 */
#include "core/base/error_info.h"

#include <optional>
#include <utility>

#include "core/base/error_info_object.h"

namespace quillon {

namespace {

struct TThreadError {
  TErrorInfo Info;
  std::shared_ptr<IInterface> Object;
};

std::optional<TThreadError>& CurrentError() {
  thread_local std::optional<TThreadError> error;
  return error;
}

}  // namespace

void SetErrorInfo(TErrorInfo info) { SetErrorInfo(std::move(info), nullptr); }

// The error object is taken and dropped too, since the slot empties as a whole.
bool GetErrorInfo(TErrorInfo& info) {
  std::shared_ptr<IInterface> ignored;
  return GetErrorInfo(info, ignored);
}

void SetErrorInfo(TErrorInfo info, std::shared_ptr<IInterface> errorObject) {
  CurrentError() = TThreadError{std::move(info), std::move(errorObject)};
}

bool GetErrorInfo(TErrorInfo& info, std::shared_ptr<IInterface>& errorObject) {
  auto& current = CurrentError();
  if (!current) return false;
  info = std::move(current->Info);
  errorObject = std::move(current->Object);
  current.reset();
  return true;
}

}  // namespace quillon
