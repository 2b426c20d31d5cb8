// Character classes that the lexer tests with one table look-up, and small text helpers
// shared by the writers (blank runs, JSON string escaping).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::yaml {

// One flag word per byte of UTF-8 text. Only ASCII characters carry flags; the bytes of
// other characters have none, so they never count as digits, letters or blanks.
class TCharClassHelper {
 public:
  enum : std::uint16_t {
    kWhitespace = 1 << 0,
    kDigit = 1 << 1,
    kHexDigit = 1 << 2,
    kAlpha = 1 << 3,
    kAlphaNumeric = 1 << 4,
    kLineBreak = 1 << 5,
    kIdentifier = 1 << 6,
    kOctalDigit = 1 << 7,
    kBinaryDigit = 1 << 8,
  };

  static std::uint16_t Flags(char c);
  static bool IsWhitespace(char c) { return Flags(c) & kWhitespace; }
  static bool IsDigit(char c) { return Flags(c) & kDigit; }
  static bool IsHexDigit(char c) { return Flags(c) & kHexDigit; }
  static bool IsAlphaNumeric(char c) { return Flags(c) & kAlphaNumeric; }
  static bool IsIdentifierChar(char c) { return Flags(c) & kIdentifier; }
  static bool IsOctalDigit(char c) { return Flags(c) & kOctalDigit; }
  static bool IsBinaryDigit(char c) { return Flags(c) & kBinaryDigit; }
  static bool IsLineBreak(char c) { return Flags(c) & kLineBreak; }
  static bool IsAlpha(char c) { return Flags(c) & kAlpha; }
  static bool IsDigitOrUnderscore(char c) { return IsDigit(c) || c == '_'; }

  static constexpr std::array<std::uint16_t, 256> BuildTable() {
    std::array<std::uint16_t, 256> t{};
    t[' '] = t['\t'] = kWhitespace;
    t['\n'] = t['\r'] = kLineBreak;
    for (int c = '0'; c <= '9'; ++c) {
      std::uint16_t f = kDigit | kHexDigit | kAlphaNumeric | kIdentifier;
      if (c <= '7') f |= kOctalDigit;
      if (c <= '1') f |= kBinaryDigit;
      t[c] = f;
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
      std::uint16_t f = kAlpha | kAlphaNumeric | kIdentifier;
      if (c <= 'F') f |= kHexDigit;
      t[c] = t[c - 'A' + 'a'] = f;
    }
    t['_'] = t['-'] = kIdentifier;
    return t;
  }
};

inline constexpr std::array<std::uint16_t, 256> CharClassTable = TCharClassHelper::BuildTable();

inline std::uint16_t TCharClassHelper::Flags(char c) { return CharClassTable[static_cast<unsigned char>(c)]; }

class TYAMLCharUtils {
 public:
  // Empty for n below 1, otherwise n blanks.
  static std::string SpaceStr(int n);
  static std::string StringOfChar(char c, int n);
  // Control characters as \b \t \n \f \r or \u00XX, the quotation mark and the backslash
  // escaped; everything else, other non-ASCII characters included, unchanged.
  static std::string EscapeStringForJSON(std::string_view text);
  static void EscapeStringForJSON(std::string_view text, std::string& out);
};

}  // namespace quillon::yaml
