/*
 * Finds child elements in an XML tree and turns their texts into integers, flags and dates.
 * Lookups and the first two conversions are lenient: a missing node or unreadable text gives an
 * empty result, the fallback or false. Dates are strict: small helpers read them left to right,
 * sharing one position, and a text of the wrong shape raises.
 */
#include "core/scripting/meridian/meridian_reading.h"

#include <charconv>

#include "core/base/convert.h"
#include "core/base/exception.h"
#include "core/base/names.h"

namespace quillon {

// Only direct children are searched, and a null parent gives a null node, so lookups can be
// chained without a check in between.
TXmlNode MeridianChild(TXmlNode parent, std::string_view name) {
  if (!parent) return {};
  for (TXmlNode child = parent.FirstChild(); child; child = child.NextSibling()) {
    if (child.NodeType() == TXmlNodeType::Element && child.NodeName() == name) return child;
  }
  return {};
}

std::vector<TXmlNode> MeridianChildren(TXmlNode parent, std::string_view name) {
  std::vector<TXmlNode> found;
  if (!parent) return found;
  for (TXmlNode child = parent.FirstChild(); child; child = child.NextSibling()) {
    if (child.NodeType() == TXmlNodeType::Element && child.NodeName() == name) found.push_back(child);
  }
  return found;
}

std::string MeridianChildText(TXmlNode parent, std::string_view name) {
  TXmlNode child = MeridianChild(parent, name);
  return child ? child.Text() : std::string();
}

int MeridianInteger(std::string_view text, int fallback) { return StrToIntDef(text, fallback); }

bool MeridianBoolean(std::string_view text) {
  const std::string lower = LowerAscii(text);
  if (lower == "true") return true;
  if (lower == "false") return false;
  int64_t number = 0;
  // The words failed to match, so the text must be a number: "2" is true, "0" and "yes" are false.
  return TryStrToInt64(text, number) && number != 0;
}

namespace {

// Reads exactly `digits` decimal digits at pos.
bool ReadDigits(std::string_view text, size_t& pos, size_t digits, int& value) {
  // pos moves only on success, so a failed read leaves it at the start of the field.
  if (pos + digits > text.size()) return false;
  for (size_t i = 0; i < digits; ++i) {
    if (text[pos + i] < '0' || text[pos + i] > '9') return false;
  }
  std::from_chars(text.data() + pos, text.data() + pos + digits, value);
  pos += digits;
  return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

bool TryMeridianDateTime(std::string_view text, TDateTime& value) {
  size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadDigits(text, pos, 4, year) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
      !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, day)) {
    return false;
  }
  // A bare "2024-03-05" ends at position 10 and keeps the time at 00:00:00. Once a separator
  // follows, the whole time must follow too and end the text.
  if (pos < text.size()) {
    if (text[pos] != ' ' && text[pos] != 'T') return false;
    ++pos;
    if (!ReadDigits(text, pos, 2, hour) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, second) || pos != text.size()) {
      return false;
    }
  }
  return TryEncodeDateTime(year, month, day, hour, minute, second, 0, value);
}

}  // namespace

TDateTime MeridianDateTime(std::string_view text) {
  TDateTime value{};
  if (!TryMeridianDateTime(text, value)) {
    throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
  }
  return value;
}

}  // namespace quillon
