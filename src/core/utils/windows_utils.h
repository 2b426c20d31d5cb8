// Facts about the session the engine runs in: machine and user names, administrator rights,
// a remote session, the 64-bit state, and a millisecond tick count that may wrap.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

class TWindowsUtils {
 public:
  TWindowsUtils() = delete;

  // Whether the system has the version-6 security model (elevation); not this platform.
  static bool IsVista();
  // Whether the session is a remote login (an SSH session here).
  static bool IsRemoteSession();
  // The host name, at most 255 characters.
  static std::string MachineName();
  // The name of the user the process acts as (its effective user).
  static std::string WindowsUserID();
  // Administrator means the effective user is root; there is no power-user group here.
  static bool IsAdministrator();
  static bool IsPowerUser();
  static bool IsAdminOrPowerUser();
  // Whether the process runs with administrator rights; asked once, then remembered.
  static bool IsElevated();
  // A 32-bit process on a 64-bit system with file-system redirection: never here.
  static bool IsWin64();

  // Milliseconds since an earlier TickCount, right across a wrap of the 32-bit counter.
  static uint32_t GetElapsedTime(uint32_t lastTickCount);
  static uint32_t GetElapsedTime(uint32_t lastTickCount, uint32_t currentTickCount) {
    return currentTickCount - lastTickCount;
  }
  // Milliseconds of a monotonic clock, cut to 32 bits.
  static uint32_t TickCount();
};

}  // namespace quillon
