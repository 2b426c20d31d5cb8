#include "plugins/file/system/date_span_text.h"

#include "core/base/format.h"

namespace quillon {

namespace {

constexpr int64_t kSpanMSecsPerSecond = 1000;
constexpr int64_t kSpanMSecsPerMinute = 60 * kSpanMSecsPerSecond;
constexpr int64_t kSpanMSecsPerHour = 60 * kSpanMSecsPerMinute;
constexpr int64_t kSpanMSecsPerDay = 24 * kSpanMSecsPerHour;

// A count and its unit word, plural unless the count is exactly one.
std::string Part(int64_t count, const char* word) {
  return std::to_string(count) + word + (count == 1 ? "" : "s");
}

// The parts from the largest that is positive down to milliseconds (the first names the
// largest allowed); a span with none positive is its milliseconds and a blank.
std::string Words(const TDateSpan& span, bool full) {
  const struct {
    int64_t count;
    const char* word;
  } parts[] = {{span.Days, " day"},
               {span.Hours, " hour"},
               {span.Minutes, " minute"},
               {span.Seconds, " second"},
               {span.MilliSeconds, " millisecond"}};
  for (int first = 0; first < 4; ++first) {
    if (parts[first].count <= 0) continue;
    const int last = full ? 4 : first + 1;
    std::string text = Part(parts[first].count, parts[first].word);
    for (int i = first + 1; i <= last; ++i) text += ", " + Part(parts[i].count, parts[i].word);
    return text;
  }
  return Part(span.MilliSeconds, " millisecond") + " ";
}

// Four rules, each later one that applies replacing the text: milliseconds, seconds, minutes,
// hours. The abbreviated forms drop the smaller parts from the minutes on; the colon forms keep them.
struct TSteps {
  const char* start;
  const char* ms;
  const char* s;
  const char* m;
  const char* h;
  bool colon;
};

std::string Stepped(const TDateSpan& span, int64_t wholeHours, const TSteps& steps) {
  std::string text = steps.start;
  if (span.TotalMilliSeconds > 0) text = Format(steps.ms, {span.MilliSeconds});
  if (span.TotalSeconds > 0) text = Format(steps.s, {span.Seconds, span.MilliSeconds});
  if (span.TotalMinutes > 0 && span.Minutes > 0) {
    text = steps.colon ? Format(steps.m, {span.Minutes, span.Seconds, span.MilliSeconds})
                       : Format(steps.m, {span.Minutes, span.Seconds});
  }
  if (span.TotalHours > 0 && wholeHours > 0) {
    text = steps.colon ? Format(steps.h, {wholeHours, span.Minutes, span.Seconds, span.MilliSeconds})
                       : Format(steps.h, {wholeHours, span.Minutes});
  }
  return text;
}

}  // namespace

TDateSpan::TDateSpan(int64_t milliseconds)
    : Days(milliseconds / kSpanMSecsPerDay),
      Hours(milliseconds / kSpanMSecsPerHour % 24),
      Minutes(milliseconds / kSpanMSecsPerMinute % 60),
      Seconds(milliseconds / kSpanMSecsPerSecond % 60),
      MilliSeconds(milliseconds % kSpanMSecsPerSecond),
      TotalHours(double(milliseconds) / double(kSpanMSecsPerHour)),
      TotalMinutes(double(milliseconds) / double(kSpanMSecsPerMinute)),
      TotalSeconds(double(milliseconds) / double(kSpanMSecsPerSecond)),
      TotalMilliSeconds(double(milliseconds)) {}

std::string FormatDateSpan(const TDateSpan& span, TTimeFormat format) {
  const int64_t wholeHours = span.Days > 0 ? span.Days * 24 + span.Hours : span.Hours;
  switch (format) {
    case TTimeFormat::Default:
      return Words(span, false);
    case TTimeFormat::Full:
      return Words(span, true);
    case TTimeFormat::ShortAbbreviated:
      return Stepped(span, wholeHours, {"0 ms", "%dms", "%ds %dms", "%dm %ds", "%dh %dm", false});
    case TTimeFormat::ShortColon:
      return Stepped(span, wholeHours, {"", "0.%.3d", "%1d.%.3d", "%1d:%1d.%.3d", "%1d:%1d:%1d.%.3d", true});
    case TTimeFormat::ShortColonPadded:
      return Stepped(span, wholeHours, {"", "0.%.3d", "%.2d.%.3d", "%.2d:%.2d.%.3d", "%.3d:%.2d:%.2d.%.3d", true});
    case TTimeFormat::FullTimeAbbreviated:
      if (wholeHours > 0) {
        return Format("%dh %dm %ds %dms", {wholeHours, span.Minutes, span.Seconds, span.MilliSeconds});
      }
      if (span.Minutes > 0) return Format("%dm %ds %dms", {span.Minutes, span.Seconds, span.MilliSeconds});
      if (span.Seconds <= 0) return Format("%dms", {span.MilliSeconds});
      return Format("%ds %dms", {span.Seconds, span.MilliSeconds});
  }
  return {};
}

}  // namespace quillon
