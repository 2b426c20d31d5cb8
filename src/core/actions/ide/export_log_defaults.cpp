#include "core/actions/ide/export_log_defaults.h"

#include <memory>
#include <mutex>

namespace quillon {
namespace {

std::mutex& SourceLock() {
  static std::mutex lock;
  return lock;
}

TExportLogDefaultsSource& Source() {
  static TExportLogDefaultsSource source;
  return source;
}

}  // namespace

void SetExportLogDefaultsSource(TExportLogDefaultsSource source) {
  std::lock_guard guard(SourceLock());
  Source() = std::move(source);
}

TExportLogDefaults CurrentExportLogDefaults() {
  TExportLogDefaultsSource source;
  {
    std::lock_guard guard(SourceLock());
    source = Source();
  }
  TExportLogDefaults defaults;
  if (source && !source(defaults)) defaults = TExportLogDefaults();
  return defaults;
}

}  // namespace quillon
