/*
 * Serves the members of a date-time value by matching the name without regard to case and building
 * a new descriptor on each request. Conversions yield further date-times, so they can be chained,
 * while Format yields a function that works on this descriptor later. The value itself never
 * changes.
 */
#include "core/expr/datetime_descriptor.h"

#include <ctime>
#include <memory>

#include "core/base/names.h"
#include "core/expr/function_descriptor.h"
#include "core/expr/number_descriptors.h"

namespace quillon {
namespace {

struct Parts {
  int year, month, day, hour, minute, second, msec;
};

Parts Decode(TDateTime value) {
  Parts p{};
  DecodeDateTime(value, p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec);
  return p;
}

// mktime decides an ambiguous local time by its own rules; asking for standard time first and
// keeping the answer only when it reproduces the same wall-clock time settles it as standard.
TDateTime LocalToUtcPreferringStandardTime(TDateTime local) {
  const Parts p = Decode(local);
  // A value whose year decodes as 0 is handed back unconverted.
  if (p.year == 0) return local;
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  tm.tm_isdst = 0;
  const time_t seconds = std::mktime(&tm);
  // mktime rewrites tm in place. Where daylight time is one hour ahead, a summer 14:30 passed as
  // standard time comes back as 15:30 with tm_isdst 1, so the test fails and LocalToUniversal
  // converts instead.
  const bool sameWallClock = tm.tm_isdst == 0 && tm.tm_year == p.year - 1900 && tm.tm_mon == p.month - 1 &&
                             tm.tm_mday == p.day && tm.tm_hour == p.hour && tm.tm_min == p.minute;
  if (seconds == time_t(-1) || !sameWallClock) return LocalToUniversal(local);
  const Parts utc = Decode(UnixToDateTime(int64_t(seconds)));
  // mktime works in whole seconds, so the milliseconds come from the original value.
  return EncodeDateTime(utc.year, utc.month, utc.day, utc.hour, utc.minute, utc.second, p.msec);
}

TValue FormatOp(const IDescriptorPtr& source, const std::vector<std::string>& params) {
  const TDateTime value = source->GetValue().ToDateTime();
  // Only the first argument is used as the pattern; further ones are ignored.
  if (params.empty()) return TValue(DateTimeToStr(value));
  return TValue(FormatDateTime(params[0], value));
}

}  // namespace

std::vector<std::string> TDateTimeDescriptor::GetMemberNames() const {
  return {"Day", "Month", "Year", "Hour", "Minute", "Second", "ToUTC", "ToLocal", "Format"};
}

bool TDateTimeDescriptor::TryGetMember(std::string_view name, IDescriptorPtr& descriptor) {
  descriptor.reset();
  if (SameText(name, "Format")) {
    descriptor = std::make_shared<TFunctionDescriptor>(Self(), "string", FormatOp);
    return true;
  }
  if (SameText(name, "ToUTC")) {
    descriptor = std::make_shared<TDateTimeDescriptor>(LocalToUtcPreferringStandardTime(value_));
    return true;
  }
  if (SameText(name, "ToLocal")) {
    descriptor = std::make_shared<TDateTimeDescriptor>(UniversalToLocal(value_));
    return true;
  }
  const Parts p = Decode(value_);
  const struct {
    std::string_view name;
    int value;
  } parts[] = {{"Day", p.day},   {"Month", p.month},   {"Year", p.year},
               {"Hour", p.hour}, {"Minute", p.minute}, {"Second", p.second}};
  for (const auto& part : parts) {
    if (!SameText(part.name, name)) continue;
    // Passed as a double so that the part is a float descriptor.
    descriptor = std::make_shared<TNumericDescriptor>(double(part.value));
    return true;
  }
  return false;
}

}  // namespace quillon
