/*
 * Measures, pads, wraps and trims UTF-8 text for column output. WrapText splits at the line breaks
 * already present and gives each non-empty paragraph to WrapParagraph, which fills lines up to the
 * width. Widths count characters while positions count bytes, and continuation bytes are what
 * tells the two apart.
 */
#include "libs/cmdline/text_layout.h"

#include <algorithm>

namespace quillon::cmdline {
namespace {

// Bytes of the form 10xxxxxx continue a character, so C3 A9 counts as one column.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// With width 4 and a blank as break character, "ab cd ef" gives "ab ", "cd " and "ef"; with width
// 5 the first line is "ab cd ", its last blank being the extra character.
void WrapParagraph(std::string_view text, int64_t maxColumns, std::string_view breakChars,
                   std::vector<std::string>& lines) {
  std::size_t start = 0;
  while (start < text.size()) {
    // Walk the next line's characters, remembering the last break that keeps it in bounds.
    std::size_t breakEnd = std::string_view::npos;
    std::size_t position = start;
    int64_t columns = 0;
    while (position < text.size() && columns < maxColumns) {
      char c = text[position++];
      while (position < text.size() && IsContinuationByte(text[position])) ++position;
      ++columns;
      // position is already past the character, so the break character stays on the line it ends.
      if (breakChars.find(c) != std::string_view::npos) breakEnd = position;
    }
    std::size_t end;
    if (position >= text.size()) {
      end = text.size();
    } else if (IsBlank(text[position]) && breakChars.find(text[position]) != std::string_view::npos) {
      // A full line followed by a blank breaks there: the blank takes no room at the line's end.
      end = position + 1;
    } else if (breakEnd != std::string_view::npos) {
      end = breakEnd;
    } else {
      // A word wider than the line stays whole, up to and with its following break.
      std::size_t next = text.find_first_of(breakChars, position);
      end = next == std::string_view::npos ? text.size() : next + 1;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end;
    while (start < text.size() && IsBlank(text[start])) ++start;
  }
}

}  // namespace

std::size_t DisplayLength(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

std::string PadRight(std::string_view text, int64_t width) {
  std::string result(text);
  int64_t length = static_cast<int64_t>(DisplayLength(text));
  if (length < width) result.append(static_cast<std::size_t>(width - length), ' ');
  return result;
}

std::vector<std::string> WrapText(std::string_view text, int64_t maxColumns, std::string_view breakChars) {
  std::vector<std::string> lines;
  // A width of zero or less becomes 1, which still puts at least one character on every line.
  maxColumns = std::max<int64_t>(maxColumns, 1);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    if (paragraph.ends_with('\r')) paragraph.remove_suffix(1);
    if (paragraph.empty())
      lines.emplace_back();
    else
      WrapParagraph(paragraph, maxColumns, breakChars, lines);
    // Steps over the line break; a break at the very end of the text adds no empty line.
    start = end + 1;
  }
  return lines;
}

// Cuts blanks and control characters. Without the unsigned cast, bytes of non-ASCII characters
// could compare as negative and be cut too.
std::string TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return std::string(text.substr(0, end));
}

std::string Trim(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && static_cast<unsigned char>(text[start]) <= ' ') ++start;
  return TrimRight(text.substr(start));
}

}  // namespace quillon::cmdline
