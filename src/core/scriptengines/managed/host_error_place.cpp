/*
 * Turns a line number counted over the whole joined script into a place within the part that holds
 * it. LocateHostError reads the number from the trace, works out where each part starts from the
 * line counts of the two common scripts, and picks the last part starting at or before it. Without
 * a usable number the message passes through whole and no place is given.
 */
#include "core/scriptengines/managed/host_error_place.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

namespace quillon {
namespace {

constexpr std::string_view kFrameMark = "File \"<script>\", line ";

int32_t LineCount(const std::string& text) {
  return static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// The line of the innermost frame in the run's script, 0 when the message names none.
int32_t InnermostLine(const std::string& message) {
  const std::size_t at = message.rfind(kFrameMark);
  if (at == std::string::npos) return 0;
  int64_t line = 0;
  for (std::size_t i = at + kFrameMark.size(); i < message.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(message[i]);
    if (!std::isdigit(c)) break;
    line = line * 10 + (c - '0');
    // Testing after each digit keeps the 64-bit sum from overflowing; a number beyond 32 bits
    // counts as none.
    if (line > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(line);
}

std::string LastLine(const std::string& message) {
  std::size_t end = message.size();
  while (end > 0 && (message[end - 1] == '\n' || message[end - 1] == '\r')) --end;
  const std::size_t start = message.rfind('\n', end == 0 ? 0 : end - 1);
  const std::size_t from = start == std::string::npos ? 0 : start + 1;
  std::string line = message.substr(from, end - from);
  return line.empty() ? message : line;
}

}  // namespace

THostErrorPlace LocateHostError(const std::string& message, const THostScriptLayout& layout) {
  THostErrorPlace answer;
  const int32_t line = InnermostLine(message);
  if (line == 0) {
    answer.Text = message;
    return answer;
  }
  answer.Text = LastLine(message);
  // Each part follows the one before it on a line of its own.
  const int32_t packageFirst = LineCount(layout.ActionCommonScript) + 1;
  const int32_t eventFirst = packageFirst + LineCount(layout.PackageCommonScript);
  if (line >= eventFirst) {
    answer.Place = "Line: " + std::to_string(line - eventFirst + 2);
  } else if (line >= packageFirst) {
    answer.Place = "In Package Common Script, Line: " + std::to_string(line - packageFirst + 1);
  } else {
    answer.Place = "In Action CommonScript, Line: " + std::to_string(line);
  }
  return answer;
}

}  // namespace quillon
