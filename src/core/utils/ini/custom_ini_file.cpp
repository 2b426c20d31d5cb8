/*
 * Builds the typed reads and writes, the existence checks and the filtered section lists on the
 * few operations a descendant supplies. Values travel as text through ReadString and WriteString,
 * names through ReadSection and ReadSections; nothing is cached here, and no write here calls
 * UpdateFile. Typed reads ask for the text with an empty fallback, so a missing key and an empty
 * value look the same to them.
 */
#include "core/utils/ini/custom_ini_file.h"

#include <vector>

#include "core/base/convert.h"
#include "core/base/names.h"
#include "core/base/stream.h"
#include "core/base/string_list.h"

namespace quillon {

namespace {

bool StartsWithText(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Shared by the date, time and float reads. tryParse fills a double, which also serves as the
// TDateTime; its result decides between that value and the caller's fallback, so a bad text never
// raises from here.
template <class TryParse>
TDateTime ReadParsed(TCustomIniFile& ini, std::string_view section, std::string_view name, TDateTime fallback,
                     TryParse tryParse) {
  const std::string text = ini.ReadString(section, name, "");
  if (text.empty()) return fallback;
  double value = 0;
  return tryParse(text, value) ? value : fallback;
}

}  // namespace

// A section counts as existing only when ReadSection finds a name in it; a bare header without
// keys does not.
bool TCustomIniFile::SectionExists(std::string_view section) {
  TStringList names;
  ReadSection(section, names);
  return names.Count() > 0;
}

bool TCustomIniFile::ValueExists(std::string_view section, std::string_view name) {
  TStringList names;
  ReadSection(section, names);
  return names.IndexOf(name) >= 0;
}

int TCustomIniFile::ReadInteger(std::string_view section, std::string_view name, int fallback) {
  std::string text = ReadString(section, name, "");
  // TryStrToInt is given the "$" form of hexadecimal, so "0x1F" becomes "$1F" and reads as 31. The
  // size test leaves a lone "0x" as it is.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text = "$" + text.substr(2);
  int value = 0;
  return TryStrToInt(text, value) ? value : fallback;
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view name, int value) {
  WriteString(section, name, IntToStr(value));
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view name, bool fallback) {
  // The fallback passes through as 1 or 0, so a text that is no number, such as "yes", gives the
  // fallback, while "2" reads as true.
  return ReadInteger(section, name, fallback ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view name, bool value) {
  WriteString(section, name, value ? "1" : "0");
}

int64_t TCustomIniFile::ReadBinaryStream(std::string_view section, std::string_view name, TStream& value) {
  const std::string text = ReadString(section, name, "");
  if (text.empty()) return 0;
  // Half the length, rounded down: an odd last digit is dropped, so "4A6F7" gives the two bytes 4A
  // and 6F.
  std::vector<unsigned char> bytes(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    // A digit that is none stops the conversion there, as a hexadecimal reader does.
    if (high < 0 || low < 0) {
      // Keeps the bytes converted so far: "4AZZ10" yields just 4A, and the digits after the bad
      // pair are ignored.
      bytes.resize(i);
      break;
    }
    bytes[i] = static_cast<unsigned char>(high * 16 + low);
  }
  const int64_t start = value.Position();
  if (!bytes.empty()) value.WriteBuffer(bytes.data(), bytes.size());
  value.SetPosition(start);
  // Counts to the stream's end, not just what was written: 2 bytes put at position 4 of a 10-byte
  // stream return 6.
  return value.Size() - start;
}

void TCustomIniFile::WriteBinaryStream(std::string_view section, std::string_view name, TStream& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const int64_t count = value.Size() - value.Position();
  // A position at or past the end gives no bytes, and the key is then written with an empty value.
  std::vector<unsigned char> bytes(count > 0 ? static_cast<std::size_t>(count) : 0);
  if (!bytes.empty()) value.ReadBuffer(bytes.data(), bytes.size());
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    // High half first, as ReadBinaryStream expects: the byte 74 is 4 * 16 + 10 and becomes "4A".
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  WriteString(section, name, text);
}

TDateTime TCustomIniFile::ReadDate(std::string_view section, std::string_view name, TDateTime fallback) {
  return ReadParsed(*this, section, name, fallback, [](const std::string& t, double& v) { return TryStrToDate(t, v); });
}

TDateTime TCustomIniFile::ReadDateTime(std::string_view section, std::string_view name, TDateTime fallback) {
  return ReadParsed(*this, section, name, fallback,
                    [](const std::string& t, double& v) { return TryStrToDateTime(t, v); });
}

double TCustomIniFile::ReadFloat(std::string_view section, std::string_view name, double fallback) {
  return ReadParsed(*this, section, name, fallback, [](const std::string& t, double& v) { return TryStrToFloat(t, v); });
}

TDateTime TCustomIniFile::ReadTime(std::string_view section, std::string_view name, TDateTime fallback) {
  return ReadParsed(*this, section, name, fallback, [](const std::string& t, double& v) { return TryStrToTime(t, v); });
}

void TCustomIniFile::WriteDate(std::string_view section, std::string_view name, TDateTime value) {
  // Stored as formatted text, so ReadDate gets the value back only while the format settings still
  // match those used here.
  WriteString(section, name, DateToStr(value));
}

void TCustomIniFile::WriteDateTime(std::string_view section, std::string_view name, TDateTime value) {
  WriteString(section, name, DateTimeToStr(value));
}

void TCustomIniFile::WriteFloat(std::string_view section, std::string_view name, double value) {
  WriteString(section, name, FloatToStr(value));
}

void TCustomIniFile::WriteTime(std::string_view section, std::string_view name, TDateTime value) {
  WriteString(section, name, TimeToStr(value));
}

void TCustomIniFile::ReadSections(std::string_view prefix, TStringList& sections) {
  // Collected in a list of its own, because the one-argument ReadSections returns every section
  // and the caller's list must hold only the matches.
  TStringList all;
  ReadSections(all);
  sections.Clear();
  for (const std::string& name : all) {
    if (StartsWithText(name, prefix)) sections.Add(name);
  }
}

void TCustomIniFile::ReadSubSections(std::string_view prefix, TStringList& sections, bool recurse) {
  TStringList all;
  ReadSections(all);
  sections.Clear();
  // A sub-section is named after its parent and a "\"; "ToolBox" is no sub-section of "Tool".
  const std::string parent = prefix.empty() ? std::string() : std::string(prefix) + "\\";
  for (const std::string& name : all) {
    // The length test also drops a name equal to the parent with its "\", which would leave an
    // empty rest.
    if (name.size() <= parent.size() || !StartsWithText(name, parent)) continue;
    std::string rest = name.substr(parent.size());
    // For the prefix "Tool", the section "Tool\Bar" gives "Bar"; "Tool\Bar\Baz" gives "Bar\Baz"
    // and is listed only with recurse, even if "Tool\Bar" has no section of its own. With an empty
    // prefix the rest is the whole name, so the same test keeps just the top-level names.
    if (!recurse && rest.find('\\') != std::string::npos) continue;
    sections.Add(std::move(rest));
  }
}

}  // namespace quillon
