#include "core/base/error_info.h"

#include <optional>
#include <utility>

namespace quillon {

namespace {

std::optional<TErrorInfo>& CurrentErrorInfo() {
  thread_local std::optional<TErrorInfo> info;
  return info;
}

}  // namespace

void SetErrorInfo(TErrorInfo info) { CurrentErrorInfo() = std::move(info); }

bool GetErrorInfo(TErrorInfo& info) {
  auto& current = CurrentErrorInfo();
  if (!current) return false;
  info = std::move(*current);
  current.reset();
  return true;
}

}  // namespace quillon
