#include "platform/environment.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "core/base/errno_text.h"

extern char** environ;

namespace quillon {

namespace {

std::mutex& EnvironmentLock() {
  static std::mutex lock;
  return lock;
}

bool ValidName(std::string_view name) {
  return !name.empty() && name.find('=') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<std::string> TProcessEnvironment::Get(std::string_view name) {
  if (!ValidName(name)) return std::nullopt;
  const std::string key(name);
  std::lock_guard guard(EnvironmentLock());
  const char* value = std::getenv(key.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string TProcessEnvironment::GetOrEmpty(std::string_view name) { return Get(name).value_or(std::string()); }

bool TProcessEnvironment::TrySet(std::string_view name, std::string_view value, std::string& error) {
  if (!ValidName(name) || value.find('\0') != std::string_view::npos) {
    error = ErrnoText(EINVAL);
    return false;
  }
  const std::string key(name);
  const std::string text(value);
  std::lock_guard guard(EnvironmentLock());
  if (::setenv(key.c_str(), text.c_str(), 1) != 0) {
    error = ErrnoText(errno);
    return false;
  }
  return true;
}

bool TProcessEnvironment::TryUnset(std::string_view name, std::string& error) {
  // A name the environment cannot hold is never set, so there is nothing to remove.
  if (!ValidName(name)) return true;
  const std::string key(name);
  std::lock_guard guard(EnvironmentLock());
  if (::unsetenv(key.c_str()) != 0) {
    error = ErrnoText(errno);
    return false;
  }
  return true;
}

std::vector<std::string> TProcessEnvironment::Snapshot() {
  std::vector<std::string> entries;
  std::lock_guard guard(EnvironmentLock());
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

}  // namespace quillon
