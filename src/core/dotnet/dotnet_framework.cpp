#include "core/dotnet/dotnet_framework.h"

#include <mutex>
#include <utility>

#include "core/base/convert.h"
#include "core/dotnet/dotnet_framework_service.h"
#include "core/utils/regular_expression.h"

namespace quillon {

namespace {

struct TServiceSlot {
  std::mutex lock;
  std::shared_ptr<IDotNetFrameWorkInfoService> service;
};

TServiceSlot& ServiceSlot() {
  static TServiceSlot slot;
  return slot;
}

}  // namespace

std::shared_ptr<IDotNetFrameWorkInfoService> DotNetFrameWorkInfoService() {
  TServiceSlot& slot = ServiceSlot();
  // Held through the first refresh, so that concurrent first callers wait for the list.
  std::lock_guard guard(slot.lock);
  if (!slot.service) {
    slot.service = std::make_shared<TDotNetFrameWorkInfoService>(DefaultDotNetFrameWorkSources());
    slot.service->Refresh();
  }
  return slot.service;
}

std::shared_ptr<IDotNetFrameWorkInfoService> SetDotNetFrameWorkInfoService(
    std::shared_ptr<IDotNetFrameWorkInfoService> service) {
  TServiceSlot& slot = ServiceSlot();
  std::lock_guard guard(slot.lock);
  std::swap(slot.service, service);
  return service;
}

int32_t VersionToBigInt(std::string_view version) {
  // ASCII digits only: a digit of another script would not convert.
  const std::string digits = RegEx::Replace(version, "^\\w*([0-9])\\.([0-9]).*", "$1$2");
  return StrToIntDef(digits, 0);
}

}  // namespace quillon
