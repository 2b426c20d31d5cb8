/*
 * Loads a whole parameter file into memory and passes it through two steps: DecodeText turns the
 * raw bytes into UTF-8, then SplitLines cuts the result into lines. Decoding has to come first,
 * since a UTF-16 line break is two bytes and could not be found bytewise.
 */
#include "libs/cmdline/parameter_file.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "core/base/exception.h"
#include "core/base/unicode.h"

namespace quillon::cmdline {
namespace {

// Joins byte pairs into UTF-16 units: the bytes 41 00 give 0x0041 in little-endian order. The
// casts to unsigned char keep bytes from 0x80 up from becoming negative before the shift.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2 + 1);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto first = static_cast<unsigned char>(bytes[i]);
    auto second = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
  }
  // A byte left over at the end becomes one replacement character instead of being dropped
  // silently.
  if (bytes.size() % 2 != 0) units.push_back(u'\uFFFD');
  return Utf16ToUtf8(units);
}

// A byte-order mark decides the encoding; without one the file is taken as UTF-8, the
// system's own encoding.
std::string DecodeText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
  return std::string(bytes);
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // CR LF counts as one break, so "a\r\n\r\nb" gives "a", "" and "b". Empty lines are kept
    // because ParseParameterFile counts them for its line numbers.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

}  // namespace

std::vector<std::string> ReadParameterFileLines(const std::string& fileName) {
  // Cleared so that a code left by an earlier call is not reported as the reason this open failed.
  errno = 0;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    int code = errno;
    throw EStreamError("Cannot open file \"" + fileName + "\". " +
                       (code != 0 ? std::generic_category().message(code) : std::string("Unknown error")));
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EStreamError("Cannot read file \"" + fileName + "\"");
  return SplitLines(DecodeText(bytes));
}

}  // namespace quillon::cmdline
