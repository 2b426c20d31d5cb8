/*
 * Lets running instances ask one another to close a project or reload packages by broadcast. A
 * project is identified by a hash of its path, so sender and receiver must compute it in the same
 * way.
 */
#include "core/stepping/instance_coordination.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "core/base/unicode.h"

namespace quillon {
namespace {

constexpr std::chrono::milliseconds kCloseTimeout{5000};
constexpr std::chrono::milliseconds kReloadTimeout{1500};

std::string AbsolutePath(const std::string& fileName) {
  std::string path = fileName;
  for (char& c : path) {
    // Both slash styles are brought to one, so either spelling of a path gives the same hash.
    if (c == '\\') c = '/';
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

// Lower case one UTF-16 code unit at a time, as the platform's character-buffer routine does:
// a unit whose lower case is not a single unit stays.
char16_t LowerUnit(char16_t unit) {
  if (unit < 0x80) return unit >= u'A' && unit <= u'Z' ? char16_t(unit - u'A' + u'a') : unit;
  // Half of a surrogate pair can't be converted to UTF-8 on its own.
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  const std::u16string lower = Utf8ToUtf16(UnicodeLower(Utf16ToUtf8(std::u16string(1, unit))));
  return lower.size() == 1 ? lower[0] : unit;
}

}  // namespace

uint32_t KWProjectHash(const std::string& projectFileName) {
  if (projectFileName.empty()) return 0;
  uint32_t hash = 0;
  for (char16_t unit : Utf8ToUtf16(AbsolutePath(projectFileName))) {
    // Bits 28 to 31 are folded into bits 4 to 7 and then cleared, so the hash stays below 2^28 and
    // the next shift loses nothing. The units '/' and 'A' give 0x2F, then 0x2F0 + 0x61 = 0x351.
    hash = (hash << 4) + LowerUnit(unit);
    const uint32_t high = hash & 0xF0000000u;
    if (high != 0) hash ^= high >> 24;
    hash &= ~high;
  }
  return hash;
}

void KWSendBroadcastCloseRequest(const std::string& projectFileName, bool force, uint32_t senderID) {
  try {
    BroadcastInstanceMessage({force ? WM_KWFORCECLOSE : WM_KWCLOSENICELY, senderID, KWProjectHash(projectFileName)},
                             kCloseTimeout);
  } catch (...) {
    // A broadcast that fails reaches nobody; the sender goes on.
  }
}

TKWCloseMessageType KWCheckForCloseKilnworksRequest(const TInstanceMessage& message,
                                                   const std::string& projectFileName, uint32_t senderID) {
  if (message.Msg != WM_KWCLOSENICELY && message.Msg != WM_KWFORCECLOSE) return kwNotCloseMessage;
  // An instance ignores its own request, which it knows by the ID it sent.
  if (message.WParam == senderID) return kwNotCloseMessage;
  if (message.LParam != KWProjectHash(projectFileName)) return kwNotCloseMessage;
  return message.Msg == WM_KWFORCECLOSE ? kwForceCloseMessage : kwCloseNiceMessage;
}

void KWSendReloadPackagesMessage() {
  try {
    // No sender or project is given, since the receiving check looks at the message kind alone.
    BroadcastInstanceMessage({WM_KWRELOADPACKAGES, 0, 0}, kReloadTimeout);
  } catch (...) {
  }
}

bool KWMessageIsPackageReloadRequest(const TInstanceMessage& message) { return message.Msg == WM_KWRELOADPACKAGES; }

}  // namespace quillon
