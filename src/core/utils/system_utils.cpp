/*
 * Answers questions about the machine through system calls and a kernel file, each function
 * standing alone and keeping no state. Failures come back as ordinary values (0, empty text or a
 * fixed message) rather than as exceptions of their own. The processor mask is made in two steps,
 * reading the kernel's list and then parsing it, so the parser also works on text from elsewhere.
 */
#include "core/utils/system_utils.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cfenv>
#include <climits>
#include <fstream>
#include <string_view>

#include "core/base/guid.h"

namespace quillon {

std::string TSystemUtils::NewGUIDString() { return NewGuidString(); }

void TSystemUtils::TurnOffFloatingPointExceptions() {
  // Masking the traps leaves status flags that are already raised as they were, so they are
  // cleared separately.
  std::feclearexcept(FE_ALL_EXCEPT);
  ::fedisableexcept(FE_ALL_EXCEPT);
}

uint64_t TSystemUtils::ProcessorMaskFromList(std::string_view list) {
  while (!list.empty() && (list.back() == '\n' || list.back() == ' ')) list.remove_suffix(1);
  if (list.empty()) return 0;
  auto number = [](std::string_view text, unsigned& value) {
    // Six digits at most keep the value far below the overflow of unsigned; an empty number, as in
    // "4-", is refused too.
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + unsigned(c - '0');
    }
    return true;
  };
  uint64_t mask = 0;
  std::size_t start = 0;
  // The bound includes size() so that a trailing comma yields one more, empty range, which makes
  // the whole list invalid.
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view range = list.substr(start, end - start);
    std::size_t dash = range.find('-');
    unsigned first = 0, last = 0;
    if (!number(range.substr(0, dash), first)) return 0;
    if (dash == std::string_view::npos) {
      last = first;
    } else if (!number(range.substr(dash + 1), last) || last < first) {
      return 0;
    }
    // "0-3,8" sets bits 0 to 3 and bit 8, giving 0x10F. The test against 64 keeps the shift within
    // the mask's width, and higher processors are dropped.
    for (unsigned cpu = first; cpu <= last && cpu < 64; ++cpu) mask |= uint64_t(1) << cpu;
    start = end + 1;
  }
  return mask;
}

uint64_t TSystemUtils::GetSystemProcessorAffinity() {
  std::ifstream file("/sys/devices/system/cpu/online");
  std::string list;
  if (!std::getline(file, list)) return 0;
  return ProcessorMaskFromList(list);
}

std::string TSystemUtils::GetComputerName() {
  char name[HOST_NAME_MAX + 1] = {};
  // The last byte is held back and stays zero, so the name is terminated even if it was cut short.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  std::string text(name);
  text = text.substr(0, text.find('.'));
  if (text.size() > 15) text.resize(15);
  return text;
}

std::string TSystemUtils::GetIPAddress() {
  std::string result = "Unable to detect.";
  char name[257] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return result;
  addrinfo hints{};
  // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) return result;
  char text[INET_ADDRSTRLEN] = {};
  const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  // The address lies inside the list from getaddrinfo, so it is turned into text before the list
  // is freed.
  if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr) result = text;
  ::freeaddrinfo(found);
  return result;
}

}  // namespace quillon
