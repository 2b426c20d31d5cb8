#include "core/project/formats/property_error_report.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace quillon {
namespace {

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

TPropertyErrorReporter& Hook() {
  static TPropertyErrorReporter hook;
  return hook;
}

}  // namespace

void SetPropertyErrorReporter(TPropertyErrorReporter reporter) {
  std::lock_guard lock(HookMutex());
  Hook() = std::move(reporter);
}

void ReportPropertyError(const std::string& message) {
  TPropertyErrorReporter hook;
  {
    std::lock_guard lock(HookMutex());
    hook = Hook();
  }
  if (hook) {
    hook(message);
    return;
  }
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace quillon
