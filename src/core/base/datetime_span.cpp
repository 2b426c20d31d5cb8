// Calendar steps and the whole-unit spans between two moments, on the declarations in
// datetime.h.
#include <cmath>
#include <cstdlib>

#include "core/base/datetime.h"

namespace quillon {

namespace {

// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr int64_t kTimeStampDateDelta = 693594;
constexpr int64_t kWholeMSecsPerDay = 86'400'000;

}  // namespace

TDateTime IncMonth(TDateTime value, int months) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(value, year, month, day);
  if (year == 0) return value;
  int64_t index = int64_t(year) * 12 + (month - 1) + months;
  year = int(index / 12);
  month = int(index % 12) + 1;
  if (day > DaysInMonth(year, month)) day = DaysInMonth(year, month);
  // The time of day stays as it was, whatever side of 1899-12-30 the new date lies.
  const TDateTime time = std::fabs(value - std::trunc(value));
  return ComposeDateTime(EncodeDate(year, month, day), time);
}

TTimeStamp DateTimeToTimeStamp(TDateTime value) {
  // The integer part counts days, the fraction in absolute value is the time of day.
  int64_t days = int64_t(std::trunc(value));
  int64_t time = std::llround(std::fabs(value - std::trunc(value)) * kMSecsPerDay);
  if (time >= kWholeMSecsPerDay) {
    time -= kWholeMSecsPerDay;
    days += value < 0 ? -1 : 1;
  }
  return {int32_t(time), int32_t(kTimeStampDateDelta + days)};
}

int64_t TimeStampToMSecs(const TTimeStamp& stamp) { return int64_t(stamp.Date) * kWholeMSecsPerDay + stamp.Time; }

int64_t MilliSecondsBetween(TDateTime now, TDateTime then) {
  return std::llabs(TimeStampToMSecs(DateTimeToTimeStamp(now)) - TimeStampToMSecs(DateTimeToTimeStamp(then)));
}

int64_t SecondsBetween(TDateTime now, TDateTime then) { return MilliSecondsBetween(now, then) / 1000; }
int64_t MinutesBetween(TDateTime now, TDateTime then) { return MilliSecondsBetween(now, then) / 60'000; }
int64_t HoursBetween(TDateTime now, TDateTime then) { return MilliSecondsBetween(now, then) / 3'600'000; }
int64_t DaysBetween(TDateTime now, TDateTime then) { return MilliSecondsBetween(now, then) / kWholeMSecsPerDay; }

int64_t MonthsBetween(TDateTime now, TDateTime then) {
  return int64_t(double(MilliSecondsBetween(now, then)) / kMSecsPerDay / 30.4375);
}

int64_t YearsBetween(TDateTime now, TDateTime then) {
  return int64_t(double(MilliSecondsBetween(now, then)) / kMSecsPerDay / 365.25);
}

}  // namespace quillon
