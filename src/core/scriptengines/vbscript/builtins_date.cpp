// Date and time functions.
#include <cmath>

#include "core/base/datetime.h"
#include "core/base/names.h"
#include "core/scriptengines/vbscript/builtins.h"
#include "core/scriptengines/vbscript/conversions.h"
#include "core/scriptengines/vbscript/interpreter.h"
#include "core/scriptengines/vbscript/script_error.h"

namespace quillon::vbscript {

namespace {

constexpr double kMinDate = -657434.0;   // 100-01-01
constexpr double kMaxDate = 2958465.99999;  // 9999-12-31 23:59:59

Value CheckedDate(double date) {
  if (!std::isfinite(date) || date < kMinDate || date > kMaxDate + 0.5) throw ScriptError(5);
  return Value::Date(date);
}

struct Parts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
};

Parts Split(double date) {
  Parts p;
  DecodeDateTime(date, p.year, p.month, p.day, p.hour, p.minute, p.second, p.ms);
  return p;
}

double DateArg(const Value& v) {
  if (v.IsNull()) throw ScriptError(94);
  return ToDate(v);
}

// Days since the epoch for a year, month (any value, rolling into years) and day (any value,
// counted from the 1st).
double SerialDate(int64_t year, int64_t month, int64_t day) {
  if (year >= 0 && year < 30) year += 2000;
  else if (year >= 30 && year < 100) year += 1900;
  year += (month - 1 >= 0 ? (month - 1) / 12 : -((12 - month) / 12));
  month = ((month - 1) % 12 + 12) % 12 + 1;
  if (year < 100 || year > 9999) throw ScriptError(5);
  return EncodeDate(static_cast<int>(year), static_cast<int>(month), 1) + static_cast<double>(day - 1);
}

// The time of day as a fraction, to the millisecond (as time literals are).
double TimePart(double date) {
  const double fraction = std::fabs(date - std::trunc(date));
  return std::round(fraction * kMSecsPerDay) / kMSecsPerDay;
}

double Combine(double day, double time) { return day < 0 ? day - time : day + time; }

Value NowF(Interpreter&, std::vector<Value>&) { return Value::Date(Now()); }
Value DateF(Interpreter&, std::vector<Value>&) { return Value::Date(Date()); }
Value TimeF(Interpreter&, std::vector<Value>&) { return Value::Date(Time()); }
Value TimerF(Interpreter&, std::vector<Value>&) {
  return Value::Single(static_cast<float>(std::round(Time() * kSecsPerDay * 100) / 100));
}

template <int Parts::*Field>
Value PartF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) return a[0];
  return Value::Integer(static_cast<int16_t>(Split(DateArg(a[0])).*Field));
}

int FirstDay(const std::vector<Value>& a, std::size_t i) {
  const int first = HasArg(a, i) ? LongArg(a[i]) : 1;
  if (first < 0 || first > 7) throw ScriptError(5);
  return first == 0 ? 1 : first;
}

int WeekdayOf(double date, int first) { return (DayOfWeek(date) - first + 7) % 7 + 1; }

Value WeekdayF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) return a[0];
  return Value::Integer(static_cast<int16_t>(WeekdayOf(DateArg(a[0]), FirstDay(a, 1))));
}

Value WeekdayNameF(Interpreter&, std::vector<Value>& a) {
  const int32_t day = LongArg(a[0]);
  if (day < 1 || day > 7) throw ScriptError(5, "WeekdayName");
  const bool abbreviate = HasArg(a, 1) && ToBoolean(a[1]);
  const int first = FirstDay(a, 2);
  const int index = (day - 1 + first - 1) % 7;
  const FormatSettings& us = UsSettings();
  return Value::String(abbreviate ? us.ShortDayNames[index] : us.LongDayNames[index]);
}

Value MonthNameF(Interpreter&, std::vector<Value>& a) {
  const int32_t month = LongArg(a[0]);
  if (month < 1 || month > 12) throw ScriptError(5, "MonthName");
  const bool abbreviate = HasArg(a, 1) && ToBoolean(a[1]);
  const FormatSettings& us = UsSettings();
  return Value::String(abbreviate ? us.ShortMonthNames[month - 1] : us.LongMonthNames[month - 1]);
}

Value DateSerialF(Interpreter&, std::vector<Value>& a) {
  return CheckedDate(SerialDate(LongArg(a[0]), LongArg(a[1]), LongArg(a[2])));
}

Value TimeSerialF(Interpreter&, std::vector<Value>& a) {
  const double seconds = static_cast<double>(LongArg(a[0])) * 3600 + LongArg(a[1]) * 60.0 + LongArg(a[2]);
  const double days = seconds / kSecsPerDay;
  const double day = std::floor(days);
  return CheckedDate(day < 0 ? day - (days - day) : days);
}

Value DateValueF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) return a[0];
  return Value::Date(std::trunc(DateArg(a[0])));
}

Value TimeValueF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) return a[0];
  return Value::Date(TimePart(DateArg(a[0])));
}

Value IsDateF(Interpreter&, std::vector<Value>& a) {
  const Value& v = a[0];
  if (v.Type() == VT::Date) return Value::Boolean(true);
  if (!v.IsString()) return Value::Boolean(false);
  double date = 0;
  return Value::Boolean(ParseDate(v.Text(), date));
}

std::string Interval(const Value& v) { return LowerAscii(TextArg(v)); }

double AddMonths(double date, int64_t months) {
  const Parts p = Split(date);
  int64_t total = static_cast<int64_t>(p.year) * 12 + (p.month - 1) + months;
  const int64_t year = total / 12;
  const int month = static_cast<int>(total % 12) + 1;
  if (year < 100 || year > 9999) throw ScriptError(5);
  const int day = std::min(p.day, DaysInMonth(static_cast<int>(year), month));
  return Combine(EncodeDate(static_cast<int>(year), month, day), TimePart(date));
}

// Dates before 1899-12-30 keep their time of day as a positive fraction; on this time line
// they are plain numbers again, so intervals add and subtract.
double Linear(double date) {
  const double day = std::trunc(date);
  return date < 0 ? day + TimePart(date) : date;
}

double FromLinear(double linear) {
  const double day = std::floor(linear);
  const double fraction = linear - day;
  return day < 0 ? day - fraction : day + fraction;
}

Value DateAddF(Interpreter&, std::vector<Value>& a) {
  const std::string interval = Interval(a[0]);
  if (a[1].IsNull() || a[2].IsNull()) throw ScriptError(94);
  const double number = std::trunc(ToDouble(a[1]));
  const double date = DateArg(a[2]);
  if (std::fabs(number) > 1e10) throw ScriptError(5);
  const auto n = static_cast<int64_t>(number);
  double seconds = 0;
  if (interval == "yyyy") return CheckedDate(AddMonths(date, n * 12));
  if (interval == "q") return CheckedDate(AddMonths(date, n * 3));
  if (interval == "m") return CheckedDate(AddMonths(date, n));
  if (interval == "d" || interval == "y" || interval == "w") seconds = number * kSecsPerDay;
  else if (interval == "ww") seconds = number * 7 * kSecsPerDay;
  else if (interval == "h") seconds = number * 3600;
  else if (interval == "n") seconds = number * 60;
  else if (interval == "s") seconds = number;
  else throw ScriptError(5, "DateAdd");
  return CheckedDate(FromLinear(Linear(date) + seconds / kSecsPerDay));
}


Value DateDiffF(Interpreter&, std::vector<Value>& a) {
  const std::string interval = Interval(a[0]);
  if (a[1].IsNull() || a[2].IsNull()) return Value::Null();
  const double d1 = DateArg(a[1]), d2 = DateArg(a[2]);
  const Parts p1 = Split(d1), p2 = Split(d2);
  const double l1 = Linear(d1), l2 = Linear(d2);
  double result = 0;
  if (interval == "yyyy") result = p2.year - p1.year;
  else if (interval == "q") result = (p2.year * 4 + (p2.month - 1) / 3) - (p1.year * 4 + (p1.month - 1) / 3);
  else if (interval == "m") result = (p2.year * 12 + p2.month) - (p1.year * 12 + p1.month);
  else if (interval == "d" || interval == "y") result = std::floor(l2) - std::floor(l1);
  else if (interval == "w") result = std::trunc((std::floor(l2) - std::floor(l1)) / 7);
  else if (interval == "ww") {
    const int first = FirstDay(a, 3);
    auto weekStart = [&](double l) { return std::floor(l) - (WeekdayOf(std::floor(l), first) - 1); };
    result = (weekStart(l2) - weekStart(l1)) / 7;
  } else if (interval == "h") result = std::floor(l2 * 24 + 1e-9) - std::floor(l1 * 24 + 1e-9);
  else if (interval == "n") result = std::floor(l2 * 1440 + 1e-9) - std::floor(l1 * 1440 + 1e-9);
  else if (interval == "s") result = std::round(l2 * kSecsPerDay) - std::round(l1 * kSecsPerDay);
  else throw ScriptError(5, "DateDiff");
  return Value::Long(static_cast<int32_t>(result));
}

Value DatePartF(Interpreter&, std::vector<Value>& a) {
  const std::string interval = Interval(a[0]);
  if (a[1].IsNull()) return Value::Null();
  const double date = DateArg(a[1]);
  const Parts p = Split(date);
  int result = 0;
  if (interval == "yyyy") result = p.year;
  else if (interval == "q") result = (p.month - 1) / 3 + 1;
  else if (interval == "m") result = p.month;
  else if (interval == "y") result = static_cast<int>(std::trunc(date) - EncodeDate(p.year, 1, 1)) + 1;
  else if (interval == "d") result = p.day;
  else if (interval == "w") result = WeekdayOf(date, FirstDay(a, 2));
  else if (interval == "ww") {
    const int first = FirstDay(a, 2);
    const double jan1 = EncodeDate(p.year, 1, 1);
    const double start = jan1 - (WeekdayOf(jan1, first) - 1);
    result = static_cast<int>((std::trunc(date) - start) / 7) + 1;
  } else if (interval == "h") result = p.hour;
  else if (interval == "n") result = p.minute;
  else if (interval == "s") result = p.second;
  else throw ScriptError(5, "DatePart");
  return Value::Integer(static_cast<int16_t>(result));
}

constexpr Builtin kDateTable[] = {
    {"Now", NowF, 0, 0},
    {"Date", DateF, 0, 0},
    {"Time", TimeF, 0, 0},
    {"Timer", TimerF, 0, 0},
    {"Year", PartF<&Parts::year>, 1, 1},
    {"Month", PartF<&Parts::month>, 1, 1},
    {"Day", PartF<&Parts::day>, 1, 1},
    {"Hour", PartF<&Parts::hour>, 1, 1},
    {"Minute", PartF<&Parts::minute>, 1, 1},
    {"Second", PartF<&Parts::second>, 1, 1},
    {"Weekday", WeekdayF, 1, 2},
    {"WeekdayName", WeekdayNameF, 1, 3},
    {"MonthName", MonthNameF, 1, 2},
    {"DateSerial", DateSerialF, 3, 3},
    {"TimeSerial", TimeSerialF, 3, 3},
    {"DateValue", DateValueF, 1, 1},
    {"TimeValue", TimeValueF, 1, 1},
    {"IsDate", IsDateF, 1, 1},
    {"DateAdd", DateAddF, 3, 3},
    {"DateDiff", DateDiffF, 3, 5},
    {"DatePart", DatePartF, 2, 4},
};

}  // namespace

std::span<const Builtin> DateBuiltins() { return kDateTable; }

}  // namespace quillon::vbscript
