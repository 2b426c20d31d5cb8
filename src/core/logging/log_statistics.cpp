/*
 * Tallies runs as successes or failures per time bucket. The constructor lays out the buckets of a
 * fixed kind in advance with zero counts, so Count only has to turn a start time into an index.
 * By-day buckets are the exception: they are appended as their dates first appear. Take moves the
 * list out, so Count must not be called after it.
 */
#include "core/logging/log_statistics.h"

#include <string>

namespace quillon {
namespace {

constexpr const char* kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

}  // namespace

TBuildStatsCounter::TBuildStatsCounter(TBuildStatsType statsType)
    : type_(statsType), list_(std::make_unique<TStatsList>()) {
  switch (type_) {
    case bsTimeOfDay:
      for (int hour = 0; hour < 24; ++hour) list_->AddStatsObject({std::to_string(hour) + ":00", 0, 0});
      break;
    case bsDayOfWeek:
      for (const char* day : kDayNames) list_->AddStatsObject({day, 0, 0});
      break;
    case bsByDay:
      break;
    case bsByWeek:
      for (int week = 1; week <= 53; ++week) list_->AddStatsObject({std::to_string(week), 0, 0});
      break;
    case bsByMonth:
      for (const char* month : kMonthNames) list_->AddStatsObject({month, 0, 0});
      break;
  }
}

void TBuildStatsCounter::Count(TDateTime startTime, bool result) {
  int index = -1;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  DecodeDateTime(startTime, year, month, day, hour, minute, second, millisecond);
  switch (type_) {
    case bsTimeOfDay: index = hour; break;
    // DayOfWeek numbers Sunday as 1, so the shift puts Monday at (2 + 5) % 7 = 0 and Sunday at 6,
    // the order of kDayNames.
    case bsDayOfWeek: index = (DayOfWeek(startTime) + 5) % 7; break;
    case bsByDay: {
      const std::string label = FormatDateTime("ddddd", startTime, DefaultFormatSettings());
      index = list_->IndexOf(label);
      if (index < 0) {
        list_->AddStatsObject({label, 0, 0});
        index = list_->Count() - 1;
      }
      break;
    }
    case bsByWeek: index = WeekOfTheYear(startTime) - 1; break;
    case bsByMonth: index = month - 1; break;
  }
  // A run whose index has no bucket is left out of the statistics.
  if (index < 0 || index >= list_->Count()) return;
  TStatsObj& bucket = list_->GetStatObject(index);
  ++(result ? bucket.Success : bucket.Fail);
}

}  // namespace quillon
