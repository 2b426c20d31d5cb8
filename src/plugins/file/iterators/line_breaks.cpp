/*
 * Scans text from left to right for line breaks or a given string. A CR directly followed by LF
 * counts as one break. The functions keep no state; DropFinalLineBreak changes its argument, the
 * others build new strings.
 */
#include "plugins/file/iterators/line_breaks.h"

namespace quillon {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\r' && text[at] != '\n') continue;
    lines.emplace_back(text.substr(start, at - start));
    // Without this step "a\r\nb" would give an empty line between "a" and "b".
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    start = at + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

void DropFinalLineBreak(std::string& text) {
  // Tested first, since removing just the LF would leave the CR behind.
  if (text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  } else if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
}

std::string ReplaceLineBreaks(std::string_view text, std::string_view with) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\r' && text[at] != '\n') {
      out += text[at];
      continue;
    }
    out += with;
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
  }
  return out;
}

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
  // An empty what is found at start each time without moving it on, so the loop would never end.
  if (what.empty()) return std::string(text);
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, start)) {
    out.append(text.substr(start, at - start));
    out.append(with);
    // Goes on behind the match, so inserted text is not searched again: "aaa" with "aa" replaced
    // by "b" gives "ba".
    start = at + what.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace quillon
