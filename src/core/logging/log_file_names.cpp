/*
 * Reworks file names and identifiers as plain text, without touching the disk. The file name
 * functions all go through Split, which accepts either slash, so a Windows path divides the same
 * way on every platform. Identifiers go through LogGuidView, which writes into the scratch string
 * only when the text is not yet in the stored form; LogGuidText builds on it and returns a string
 * of its own.
 */
#include "core/logging/log_file_names.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/base/names.h"

namespace quillon {
namespace {

struct TFileNameParts {
  std::string_view Folder;     // with its trailing delimiter
  std::string_view Base;
  std::string_view Extension;  // with its dot
};

TFileNameParts Split(std::string_view fileName) {
  const auto slash = fileName.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::string_view name = fileName.substr(nameStart);
  // Searched within the name alone, so the dot of a folder, as in "v1.2/run", is not taken for an
  // extension.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {fileName.substr(0, nameStart), name, {}};
  return {fileName.substr(0, nameStart), name.substr(0, dot), name.substr(dot)};
}

bool IsLowerAscii(char c) { return c >= 'a' && c <= 'z'; }

// Eight bytes at a time: the log checks every identifier it is handed, several each step. A
// byte's low seven bits plus 0x80 - 'a' reach its top bit from 'a' on, plus 0x80 - 'z' - 1 from
// past 'z' on, and neither sum carries into the next byte; bytes of 0x80 and above are no letter.
bool HasLowerAscii(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kTops = kOnes * 0x80;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    const std::uint64_t low = word & ~kTops;
    // 'a' (0x61) + 0x1F gives 0x80. 'z' (0x7A) + 0x05 gives only 0x7F, but '{' (0x7B) + 0x05 gives
    // 0x80, so a lower-case letter has the top bit in fromA and not in pastZ.
    const std::uint64_t fromA = low + kOnes * (0x80 - 'a');
    const std::uint64_t pastZ = low + kOnes * (0x80 - 'z' - 1);
    // ~word is needed because low has lost the top bit: a byte of 0xE1 would otherwise pass for
    // 'a'.
    if ((fromA & ~pastZ & ~word & kTops) != 0) return true;
  }
  // The last zero to seven bytes, which fill no whole word.
  return std::any_of(text.begin() + std::ptrdiff_t(at), text.end(), IsLowerAscii);
}

bool IsPlainChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

std::string Sanitise(std::string_view fileName, bool keepBlankAndDash) {
  const TFileNameParts parts = Split(fileName);
  std::string result(parts.Folder);
  for (char c : parts.Base) {
    // One "_" stands for a whole UTF-8 sequence.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
    const bool keep = IsPlainChar(c) || (keepBlankAndDash && (c == ' ' || c == '-'));
    // The UTF-8 name "é-1" becomes "_-1", or "__1" when dashes are not kept.
    result += keep ? c : '_';
  }
  return result;
}

}  // namespace

std::string SanitiseText(std::string_view fileName) { return Sanitise(fileName, true); }

std::string SanitiseTextOld(std::string_view fileName) { return Sanitise(fileName, false); }

std::string SanitiseLogFileName(std::string_view fileName) {
  return SanitiseText(fileName) + std::string(Split(fileName).Extension);
}

std::string SafeSQLString(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the pair is folded into one blank; a lone CR or LF is copied as it is.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      result += ' ';
      ++i;
    } else {
      result += (text[i] == '\'' || text[i] == '"') ? ' ' : text[i];
    }
  }
  return result;
}

bool IsKWLogArchiveDB(std::string_view fileName) {
  const std::string_view extension = Split(fileName).Extension;
  return SameText(extension, ".log5") || SameText(extension, ".log4");
}

std::string_view LogGuidView(std::string_view guid, std::string& scratch) {
  const bool braced = !guid.empty() && guid.front() == '{' && guid.back() == '}';
  if (braced && !HasLowerAscii(guid)) return guid;
  while (!guid.empty() && (guid.front() == ' ' || guid.front() == '\t')) guid.remove_prefix(1);
  while (!guid.empty() && (guid.back() == ' ' || guid.back() == '\t')) guid.remove_suffix(1);
  scratch.clear();
  if (guid.empty()) return scratch;
  // Each brace is tested by itself: " ab1 " becomes "{AB1}", and "{ab1" gains only the closing
  // one.
  if (guid.front() != '{') scratch += '{';
  const std::size_t start = scratch.size();
  scratch.append(guid);
  std::transform(scratch.begin() + std::ptrdiff_t(start), scratch.end(), scratch.begin() + std::ptrdiff_t(start),
                 [](char c) { return IsLowerAscii(c) ? char(c - 'a' + 'A') : c; });
  if (guid.back() != '}') scratch += '}';
  return scratch;
}

std::string LogGuidText(std::string_view guid) {
  std::string scratch;
  const std::string_view text = LogGuidView(guid, scratch);
  // Equal pointers mean the form was written into scratch; otherwise text still views the caller's
  // guid and has to be copied.
  return text.data() == scratch.data() ? scratch : std::string(text);
}

}  // namespace quillon
