#include "core/expr/parse_error_context.h"

#include <cstddef>

#include "core/base/format.h"
#include "core/base/unicode.h"

namespace quillon {
namespace {

constexpr int kContextWidth = 50;

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Four-byte sequences stand for two UTF-16 units, everything else for one.
int UnitsOf(char lead) { return (static_cast<unsigned char>(lead) & 0xF8) == 0xF0 ? 2 : 1; }

std::string_view Span(std::string_view source, int start, int end) {
  if (start < 1 || end <= start || std::size_t(start - 1) >= source.size()) return {};
  return source.substr(std::size_t(start - 1), std::size_t(end - start));
}

// Up to `units` UTF-16 units that end just before byte `end` (0-based).
std::string_view Before(std::string_view source, std::size_t end, int units) {
  if (end > source.size()) end = source.size();
  std::size_t begin = end;
  while (begin > 0) {
    std::size_t lead = begin - 1;
    while (lead > 0 && IsContinuation(source[lead]) && begin - lead < 4) --lead;
    const int need = UnitsOf(source[lead]);
    if (need > units) break;
    units -= need;
    begin = lead;
  }
  return source.substr(begin, end - begin);
}

// Up to `units` UTF-16 units from byte `begin` (0-based).
std::string_view After(std::string_view source, std::size_t begin, int units) {
  if (begin > source.size()) return {};
  std::size_t end = begin;
  while (end < source.size()) {
    std::size_t next = end + 1;
    while (next < source.size() && IsContinuation(source[next]) && next - end < 4) ++next;
    const int need = UnitsOf(source[end]);
    if (need > units) break;
    units -= need;
    end = next;
  }
  return source.substr(begin, end - begin);
}

}  // namespace

std::string ParseErrorContext(std::string_view source, int prevStart, int prevEnd, int curStart, int curEnd) {
  const std::string_view prev = Span(source, prevStart, prevEnd);
  const std::string_view cur = Span(source, curStart, curEnd);
  const int pad = (kContextWidth - int(Utf16Length(prev)) - int(Utf16Length(cur))) / 2;
  std::string_view before;
  std::string_view after;
  if (pad > 0) {
    if (prevStart >= 1) before = Before(source, std::size_t(prevStart - 1), pad);
    if (curStart >= 1) after = After(source, std::size_t(curEnd < 1 ? 0 : curEnd - 1), pad);
  }
  return Format("[%s%s%s%s%s]", {before, prev, "\xE2\x80\xB8", cur, after});
}

}  // namespace quillon
