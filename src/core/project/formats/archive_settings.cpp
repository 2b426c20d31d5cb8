#include "core/project/formats/archive_settings.h"

#include <mutex>
#include <utility>

namespace quillon {
namespace {

constexpr const char* kDefaultPassword = "kq7vbnrtyxuw;";
constexpr uint64_t kDefaultEntryLimit = uint64_t(1) << 30;

struct TArchiveSettings {
  std::mutex mutex;
  std::string password = kDefaultPassword;
  uint64_t entryLimit = kDefaultEntryLimit;
};

TArchiveSettings& Settings() {
  static TArchiveSettings settings;
  return settings;
}

}  // namespace

std::string ProjectArchivePassword() {
  std::lock_guard lock(Settings().mutex);
  return Settings().password;
}

void SetProjectArchivePassword(std::string password) {
  std::lock_guard lock(Settings().mutex);
  Settings().password = std::move(password);
}

uint64_t ProjectArchiveEntryLimit() {
  std::lock_guard lock(Settings().mutex);
  return Settings().entryLimit;
}

void SetProjectArchiveEntryLimit(uint64_t bytes) {
  std::lock_guard lock(Settings().mutex);
  Settings().entryLimit = bytes;
}

void ResetProjectArchiveSettings() {
  std::lock_guard lock(Settings().mutex);
  Settings().password = kDefaultPassword;
  Settings().entryLimit = kDefaultEntryLimit;
}

}  // namespace quillon
