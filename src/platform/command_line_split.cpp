/*
 * Splits command-line text into arguments and, in the other direction, writes text so that the
 * splitter gives it back unchanged. One scanner does the splitting for both entry points; a whole
 * command line first has its program name taken off by simpler rules, in which a backslash has no
 * special meaning.
 */
#include "platform/command_line_split.h"

namespace quillon {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Appends to argv from position p on; after a program name p stands on the blank that ended it, or
// at the end.
void SplitArgumentsInto(std::string_view text, std::size_t p, std::vector<std::string>& argv) {
  const std::size_t n = text.size();
  for (;;) {
    while (p < n && IsBlank(text[p])) ++p;
    if (p >= n) return;
    std::string argument;
    bool inQuotes = false;
    for (;;) {
      std::size_t slashes = 0;
      while (p < n && text[p] == '\\') {
        ++p;
        ++slashes;
      }
      bool copy = true;
      if (p < n && text[p] == '"') {
        // An even run of backslashes leaves the quote its grouping role, an odd one makes it
        // literal. Two and a quote give one backslash and switch grouping; three and a quote give
        // one backslash and a quote.
        if (slashes % 2 == 0) {
          if (inQuotes && p + 1 < n && text[p + 1] == '"') {
            ++p;  // "" inside quotes stands for one literal quote
          } else {
            copy = false;
            inQuotes = !inQuotes;
          }
        }
        slashes /= 2;
      }
      argument.append(slashes, '\\');
      // The end of the text also ends an unclosed quote. A bare "" still reaches the push below,
      // as an empty argument.
      if (p >= n || (!inQuotes && IsBlank(text[p]))) break;
      if (copy) argument += text[p];
      ++p;
    }
    argv.push_back(std::move(argument));
  }
}

}  // namespace

std::vector<std::string> SplitCommandLineArguments(std::string_view text) {
  std::vector<std::string> argv;
  SplitArgumentsInto(text, 0, argv);
  return argv;
}

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> argv;
  std::string program;
  bool inQuotes = false;
  std::size_t p = 0;
  for (; p < text.size(); ++p) {
    const char c = text[p];
    if (c == '"') {
      inQuotes = !inQuotes;
      continue;
    }
    if (!inQuotes && IsBlank(c)) break;
    program += c;
  }
  argv.push_back(std::move(program));
  SplitArgumentsInto(text, p, argv);
  return argv;
}

std::string QuoteCommandLineArgument(std::string_view argument) {
  std::string quoted = "\"";
  AppendCommandLineText(quoted, argument, true);
  quoted += '"';
  return quoted;
}

void AppendCommandLineText(std::string& out, std::string_view text, bool beforeClosingQuote) {
  // Backslashes are held back until the next character shows whether they need doubling: one
  // before a quote becomes three, one before a letter stays one.
  std::size_t slashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote itself escaped.
    out.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
    out += c;
    slashes = 0;
  }
  // So the closing quote is not escaped.
  out.append(beforeClosingQuote ? 2 * slashes : slashes, '\\');
}

}  // namespace quillon
