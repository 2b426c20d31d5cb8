/*
 * Keeps one key for the whole process behind a mutex. A reader gets its own copy and a setter
 * replaces the whole string, so a change reaches only later calls.
 */
#include "core/actions/custom/package_key.h"

#include <mutex>
#include <utility>

namespace quillon {
namespace {

constexpr const char* kDefaultPackageKey = "Zt8#Rm3@Wq7!Kb";

struct TPackageKeySetting {
  std::mutex mutex;
  std::string key = kDefaultPackageKey;
};

// Built on first use, so a caller running during static initialization still finds it ready.
TPackageKeySetting& PackageKeySetting() {
  static TPackageKeySetting setting;
  return setting;
}

}  // namespace

std::string ActionPackageKey() {
  std::lock_guard lock(PackageKeySetting().mutex);
  return PackageKeySetting().key;
}

void SetActionPackageKey(std::string key) {
  std::lock_guard lock(PackageKeySetting().mutex);
  PackageKeySetting().key = std::move(key);
}

void ResetActionPackageKey() { SetActionPackageKey(kDefaultPackageKey); }

}  // namespace quillon
