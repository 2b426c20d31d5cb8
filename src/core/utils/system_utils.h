// Machine facts and process settings: a new GUID, floating-point exceptions switched off, the
// processors the system offers, the computer's short name and its IP address.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

class TSystemUtils {
 public:
  TSystemUtils() = delete;

  // As NewGuidString: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper case.
  static std::string NewGUIDString();
  // Masks every floating-point exception on the calling thread: invalid operations, division
  // by zero and overflows give NaN or infinity instead of a trap.
  static void TurnOffFloatingPointExceptions();
  // One bit per processor the system has online (the first 64); 0 when it cannot be read.
  static uint64_t GetSystemProcessorAffinity();
  // The host name's first label, at most 15 characters.
  static std::string GetComputerName();
  // The first IPv4 address of the host's own name, dotted; "Unable to detect." when there is none.
  static std::string GetIPAddress();
  // The online-processor list of the kernel ("0-3,8") as a mask; 0 for text it cannot read.
  static uint64_t ProcessorMaskFromList(std::string_view list);
};

}  // namespace quillon
