#include "core/scriptengines/vbscript/month_name_date.h"

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "core/base/datetime.h"
#include "core/base/names.h"
#include "core/scriptengines/vbscript/conversions.h"

namespace quillon::vbscript {
namespace {

constexpr std::array<std::string_view, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                      "July",    "August",   "September", "October", "November", "December"};

// 1 to 12 for a full month name or its first three letters ("Sept" too), else 0.
int MonthOf(std::string_view word) {
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    const std::string_view month = kMonths[i];
    if (SameText(word, month) || SameText(word, month.substr(0, 3)) || (i == 8 && SameText(word, "Sept"))) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

bool NumberOf(std::string_view word, int& number) {
  if (word.empty() || word.size() > 4) return false;
  const auto result = std::from_chars(word.data(), word.data() + word.size(), number);
  return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '-' || c == '/' || c == '.'; }

}  // namespace

bool ParseMonthNameDate(std::string_view text, double& value) {
  // The date's three words come first; whatever follows is the time.
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (words.size() < 3) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    if (i >= text.size()) break;
    const std::size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    words.push_back(text.substr(start, i - start));
  }
  if (words.size() != 3) return false;
  int month = 0, day = 0, year = 0;
  if ((month = MonthOf(words[0])) != 0) {
    if (!NumberOf(words[1], day) || !NumberOf(words[2], year)) return false;
  } else if ((month = MonthOf(words[1])) != 0) {
    if (!NumberOf(words[0], day) || !NumberOf(words[2], year)) return false;
  } else {
    return false;
  }
  // Two-digit years as the language reads them: 00-29 in this century, 30-99 in the last.
  if (words[2].size() <= 2) year += year < 30 ? 2000 : 1900;
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date)) return false;
  while (i < text.size() && IsSeparator(text[i])) ++i;
  if (i < text.size()) {
    TDateTime time = 0;
    if (!TryStrToTime(text.substr(i), time, UsSettings())) return false;
    date += time;
  }
  value = date;
  return true;
}

}  // namespace quillon::vbscript
