/*
 * Recognises FxCop's message count line and reads the number from it; the return value tells
 * whether the line matched, not whether a number was read.
 */
#include "plugins/dotnet/fxcop/fxcop_output.h"

#include <charconv>

namespace quillon {

namespace {

constexpr std::string_view kMessagesPrefix = "Messages  : ";

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

bool FxCopMessagesCount(std::string_view line, int32_t& count) {
  // A line shorter than the prefix just compares unequal, because substr clamps the length.
  if (line.substr(0, kMessagesPrefix.size()) != kMessagesPrefix) return false;
  count = 0;
  std::string_view rest = line.substr(kMessagesPrefix.size());
  const std::size_t blank = rest.find(' ');
  // Without a blank after it the number is not taken at all.
  if (blank == std::string_view::npos) return true;
  rest = rest.substr(0, blank);
  while (!rest.empty() && IsTrimmed(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && IsTrimmed(rest.back())) rest.remove_suffix(1);
  // from_chars accepts a minus sign but no plus sign, so the plus is removed first.
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // The whole piece must be a number: "12 new" gives 12, while "12x new" or an overflowing value
  // leaves 0.
  if (error == std::errc() && end == rest.data() + rest.size() && !rest.empty()) count = value;
  return true;
}

}  // namespace quillon
