/*
 * Collects the unit names from a script's marker lines. The constructor lowercases the language
 * once, the language picks the marker, and each line that starts with it adds one name, in line
 * order, duplicates included.
 */
#include "core/scriptengines/host/use_unit_parser.h"

#include "core/base/names.h"
#include "core/base/trim.h"

namespace quillon {
namespace {

// "/" separates folders on Linux, so it belongs in an unquoted unit name as "\\" does.
bool IsUnitNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ':' ||
         c == '\\' || c == '/' || c == '_';
}

}  // namespace

TUseUnitParser::TUseUnitParser(std::vector<std::string> lines, std::string_view language)
    : lines_(std::move(lines)), language_(LowerAscii(language)) {}

std::string TUseUnitParser::GetUseUnitString() const {
  return language_ == "vbscript" ? "'USEUNIT " : "//USEUNIT ";
}

std::string TUseUnitParser::GetComment(std::string_view language) {
  return SameText(language, "vbscript") ? "'" : "//";
}

void TUseUnitParser::GetUsedUnits(std::vector<std::string>& units) const {
  const std::string marker = GetUseUnitString();
  for (const std::string& line : lines_) {
    // Case-sensitive and from column one; a line shorter than the marker compares unequal, so the
    // substr below stays in range.
    if (line.compare(0, marker.size(), marker) != 0) continue;
    const std::string rest = TrimControlAndBlanks(std::string_view(line).substr(marker.size()));
    if (!rest.empty() && rest[0] == '"') {
      const auto close = rest.find('"', 1);
      units.push_back(close == std::string::npos ? rest.substr(1) : rest.substr(1, close - 1));
      continue;
    }
    std::size_t end = 0;
    while (end < rest.size() && IsUnitNameChar(rest[end])) ++end;
    // Stops at the first other character: "lib.js extra" gives "lib.js", and nothing after the
    // marker gives an empty name.
    units.push_back(rest.substr(0, end));
  }
}

}  // namespace quillon
