#include "core/utils/line_split.h"

#include <vector>

namespace quillon {

namespace {

std::string_view UpToNull(std::string_view text) { return text.substr(0, text.find('\0')); }

std::vector<std::string_view> Lines(std::string_view text) {
  text = UpToNull(text);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  bool endsWithCrLf = false;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    endsWithCrLf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    i += endsWithCrLf ? 2 : 1;
    start = i;
  }
  // The last line break is not followed by a line of its own, except CR LF: a file whose lines
  // all end in CR LF keeps an empty last line.
  if (start < text.size() || lines.empty() || endsWithCrLf) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

void SplitStr(std::string_view text, const std::function<void(std::string_view line)>& proc) {
  for (std::string_view line : Lines(text)) proc(line);
}

void SplitStr(std::string_view text, const std::function<void(std::string_view line, bool isLast)>& proc) {
  const std::vector<std::string_view> lines = Lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) proc(lines[i], i + 1 == lines.size());
}

void SplitStr(std::string_view text,
              const std::function<void(std::string_view line, int number, int count)>& proc) {
  const std::vector<std::string_view> lines = Lines(text);
  if (UpToNull(text).empty()) {
    proc(lines[0], 0, 0);
    return;
  }
  const int count = static_cast<int>(lines.size());
  for (int i = 0; i < count; ++i) proc(lines[std::size_t(i)], i + 1, count);
}

}  // namespace quillon
