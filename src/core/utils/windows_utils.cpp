/*
 * Reports facts about the process and its host from POSIX calls and the environment, with fixed
 * answers for notions that have no counterpart here. Only IsElevated remembers its result.
 */
#include "core/utils/windows_utils.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/environment.h"

namespace quillon {

bool TWindowsUtils::IsVista() { return false; }

bool TWindowsUtils::IsRemoteSession() {
  return !TProcessEnvironment::GetOrEmpty("SSH_CONNECTION").empty();
}

std::string TWindowsUtils::MachineName() {
  char name[HOST_NAME_MAX + 1] = {};
  // One byte is held back, so the zero-filled buffer stays terminated even when a long name is
  // cut.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  std::string text(name);
  if (text.size() > 255) text.resize(255);
  return text;
}

std::string TWindowsUtils::WindowsUserID() {
  uid_t user = ::geteuid();
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no limit to give, hence the fallback size.
  std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A missing entry is reported as success with found left null, so both are tested. pw_name
  // points into buffer and must be copied before that goes.
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr && found->pw_name)
    return std::string(found->pw_name).substr(0, 255);
  // A user without an entry (a container's numeric user) is named by its number.
  return std::to_string(user);
}

bool TWindowsUtils::IsAdministrator() { return ::geteuid() == 0; }

bool TWindowsUtils::IsPowerUser() { return false; }

bool TWindowsUtils::IsAdminOrPowerUser() { return IsAdministrator() || IsPowerUser(); }

bool TWindowsUtils::IsElevated() {
  static const bool elevated = ::geteuid() == 0;
  return elevated;
}

bool TWindowsUtils::IsWin64() { return false; }

// Unsigned subtraction carries across a wrap: from 4294967290 to 10 gives 16.
uint32_t TWindowsUtils::GetElapsedTime(uint32_t lastTickCount) { return GetElapsedTime(lastTickCount, TickCount()); }

uint32_t TWindowsUtils::TickCount() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // 5 s and 250000000 ns give 5250; the cast to 32 bits wraps about every 49.7 days.
  uint64_t milliseconds = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
  return uint32_t(milliseconds);
}

}  // namespace quillon
