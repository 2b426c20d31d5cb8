/*
 * Scans JavaScript text once from left to right, without parsing it, and collects the names that
 * may have to be looked up. The last significant character tells a member name from a bare one,
 * and the last word tells a declaration from a use. Declared names are taken out only at the end,
 * since a declaration may follow the use.
 */
#include "core/scriptengines/javascript/js_identifiers.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace quillon::javascript {
namespace {

constexpr std::array<std::string_view, 46> kReserved = {
    "break",  "case",     "catch",   "class",     "const",     "continue",   "debugger", "default",
    "delete", "do",       "else",    "enum",      "export",    "extends",    "false",    "finally",
    "for",    "function", "if",      "import",    "in",        "instanceof", "new",      "null",
    "return", "super",    "switch",  "this",      "throw",     "true",       "try",      "typeof",
    "var",    "void",     "while",   "with",      "let",       "static",     "yield",    "implements",
    "package", "private", "protected", "public", "interface", "arguments"};

// Bytes from 0x80 up count as letters, so a UTF-8 name outside ASCII stays in one piece.
bool IsStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$' || c >= 0x80; }
bool IsPart(unsigned char c) { return IsStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

// For "var a = b.c + d;" the answer is b and d: a is declared and c follows a dot.
std::vector<std::string> ScriptIdentifiers(std::string_view code) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  std::unordered_set<std::string> declared;
  std::string_view previousWord;
  char previous = 0;  // last significant character outside words
  std::size_t i = 0;
  const std::size_t n = code.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(code[i]);
    if (c == '/' && i + 1 < n && code[i + 1] == '/') {
      while (i < n && code[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && code[i + 1] == '*') {
      const auto end = code.find("*/", i + 2);
      // An unclosed comment swallows the rest of the text.
      i = end == std::string_view::npos ? n : end + 2;
      continue;
    }
    if (c == '"' || c == '\'' || c == '`') {
      ++i;
      while (i < n && code[i] != static_cast<char>(c)) i += code[i] == '\\' ? 2 : 1;
      ++i;
      previous = 'a';
      continue;
    }
    if (IsStart(c)) {
      const std::size_t start = i;
      while (i < n && IsPart(static_cast<unsigned char>(code[i]))) ++i;
      const std::string_view word = code.substr(start, i - start);
      const bool member = previous == '.';
      const bool declaration = previousWord == "var" || previousWord == "function" || previousWord == "let" ||
                               previousWord == "const";
      if (declaration) declared.emplace(word);
      // The insert into seen comes last, so a use that does not count leaves no mark: in "a.b; b"
      // the second b is still collected.
      if (!member && !declaration && std::find(kReserved.begin(), kReserved.end(), word) == kReserved.end() &&
          seen.emplace(word).second) {
        names.emplace_back(word);
      }
      previousWord = word;
      previous = 'a';
      continue;
    }
    // Blanks change neither state, so "var   x" still declares x and "a . b" is still a member
    // access.
    if (c > ' ') {
      previous = static_cast<char>(c);
      previousWord = {};
    }
    ++i;
  }
  // In "f(); function f() {}" f is collected first and removed here.
  std::erase_if(names, [&](const std::string& name) { return declared.count(name) != 0; });
  return names;
}

}  // namespace quillon::javascript
