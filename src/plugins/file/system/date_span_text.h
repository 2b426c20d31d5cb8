// A span between two moments, in whole milliseconds, and the six text forms the date
// difference action writes it in.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/reflection/enum_info.h"

namespace quillon {

QUILLON_ENUM_CLASS(TTimeFormat, Default, Full, ShortAbbreviated, ShortColon, ShortColonPadded, FullTimeAbbreviated)

struct TDateSpan {
  explicit TDateSpan(int64_t milliseconds);

  // Whole days, then the hours (0..23), minutes, seconds and milliseconds within them, each
  // truncated toward zero: negative for a negative span.
  int64_t Days;
  int64_t Hours;
  int64_t Minutes;
  int64_t Seconds;
  int64_t MilliSeconds;
  // Fractional totals.
  double TotalHours;
  double TotalMinutes;
  double TotalSeconds;
  double TotalMilliSeconds;
};

std::string FormatDateSpan(const TDateSpan& span, TTimeFormat format);

}  // namespace quillon
