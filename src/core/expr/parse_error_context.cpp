#include "core/expr/parse_error_context.h"

#include <algorithm>
#include <cstddef>

#include "core/base/format.h"
#include "core/base/unicode.h"

namespace quillon {
namespace {

constexpr int kContextWidth = 50;
// Each token is shown whole up to this many units, far beyond any real name or word; a longer
// one (a gigabyte-long line) keeps only the end nearest the caret.
constexpr int kTokenBound = 4096;
constexpr int kExcerptWidth = 80;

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
  std::string_view prev = Span(source, prevStart, prevEnd);
  std::string_view cur = Span(source, curStart, curEnd);
  // Only the tokens' ends next to the caret are measured: a token may be the whole file.
  prev = Before(prev, prev.size(), kTokenBound);
  cur = After(cur, 0, kTokenBound);
  const int pad = (kContextWidth - int(Utf16Length(prev)) - int(Utf16Length(cur))) / 2;
  std::string_view before;
  std::string_view after;
  if (pad > 0) {
    if (prevStart >= 1) before = Before(source, std::size_t(prevStart - 1), pad);
    if (curStart >= 1) after = After(source, std::size_t(curEnd < 1 ? 0 : curEnd - 1), pad);
  }
  return Format("[%s%s%s%s%s]", {before, prev, "\xE2\x80\xB8", cur, after});
}

std::string ParseErrorExcerpt(std::string_view text) {
  const std::string_view head = After(text, 0, kExcerptWidth + 1);
  if (head.size() == text.size()) return std::string(text);
  return std::string(After(text, 0, kExcerptWidth - 3)) + "...";
}

}  // namespace quillon
