// Feeds arbitrary bytes to the regular expressions as a user would: a pattern, a replacement
// text and a subject, cut from the input at its first two null bytes. A pattern that does not
// compile and a search that reaches the engine's limits must be ERegularExpressionError;
// anything else must give a result whose positions lie inside the subject.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/unicode.h"
#include "core/utils/regular_expression.h"

namespace {

using namespace quillon;

std::string_view Take(std::string_view& rest) {
  const std::size_t end = rest.find('\0');
  const std::string_view piece = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte picks the options; the rest holds the three texts.
  const RegExOptions options = RegExOptions::FromBits(data[0] & 0x7E);
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string_view pattern = Take(rest);
  const std::string_view replacement = Take(rest);
  const std::string_view subject = rest;
  const int subjectLength = static_cast<int>(Utf16Length(subject));
  try {
    const auto re = RegEx::NewRegularExpression(pattern, options);
    int seen = 0;
    const auto matches = re->Matches(subject);
    for (const auto& match : *matches) {
      const auto groups = match->Groups();
      for (const auto& group : *groups) {
        if (!group->Success()) continue;
        if (group->Index() < 1 || group->Index() + group->Length() > subjectLength + 1) std::abort();
      }
      (void)match->Result(replacement);
      if (++seen == 64) break;
    }
    (void)re->Replace(subject, replacement, 64);
    (void)re->Split(subject, 16);
    (void)RegEx::Escape(subject, true);
  } catch (const ERegularExpressionError&) {
    // A pattern that does not compile, or a search that reached a limit: both are reported.
  }
  return 0;
}
