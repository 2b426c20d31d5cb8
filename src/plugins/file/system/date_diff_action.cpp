#include "plugins/file/system/date_diff_action.h"

#include <exception>

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/datetime.h"
#include "core/base/exception.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/variant.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TDateDiffAction) {
  ActionSummary(c, "Works out the time between two dates held in variables and puts it, in the chosen unit or format, "
                   "in a variable.");
  using T = TDateDiffAction;
  c.Property("StartDateVariableName", &T::startDateVariableName_).TypeName("TVariableName");
  c.Property("EndDateVariableName", &T::endDateVariableName_).TypeName("TVariableName");
  c.Property("EndDateSource", &T::endDateSource_).Default(dsNow);
  c.Property("ResultVariableName", &T::resultVariableName_).TypeName("TVariableName");
  c.Property("ResultType", &T::resultType_).Default(TResultType::Formatted);
  c.Property("TimeFormat", &T::timeFormat_).Default(TTimeFormat::Default);
}

bool TDateDiffAction::Execute() {
  std::string startName;
  if (!TryExpandExpression("StartDateVariableName", startDateVariableName_, startName, true)) return false;
  // No type check: a value that is no date-time raises its conversion error.
  const TDateTime start = GetVariableValue(startName).ToDateTime();
  TDateTime end = 0;
  if (!EndValue(end)) return false;
  std::string resultName;
  if (!TryExpandExpression("ResultVariableName", resultVariableName_, resultName, true)) return false;
  if (resultType_ == TResultType::Formatted) {
    const int64_t span = TimeStampToMSecs(DateTimeToTimeStamp(end)) - TimeStampToMSecs(DateTimeToTimeStamp(start));
    return StoreText(resultName, TDateSpan(span));
  }
  return StoreUnits(resultName, start, end);
}

bool TDateDiffAction::EndValue(TDateTime& end) {
  if (endDateSource_ == dsNow) {
    end = Now();
    return true;
  }
  std::string name;
  if (!TryExpandExpression("EndDateVariableName", endDateVariableName_, name, false)) return false;
  if (GetVariableType(name) != btDateTime) {
    SendMessage("Variable [" + name + "] type is not DateTime", TStatusTag::Error);
    return false;
  }
  end = GetVariableValue(name).ToDateTime();
  return true;
}

bool TDateDiffAction::StoreText(const std::string& name, const TDateSpan& span) {
  std::string text;
  try {
    text = GetFormattedResult(span);
  } catch (const std::exception& e) {
    SendMessage(ExceptionMessage(e), TStatusTag::Error);
    return false;
  }
  const TVariableType type = GetVariableType(name);
  if (type != btVariant && type != btString) {
    SendMessage("Variable [" + name + "] type is not String or Variant", TStatusTag::Error);
    return false;
  }
  SetVariable(name, TVariant(text));
  SendMessage("Variable [" + name + "] set to [" + text + "].", TStatusTag::Success);
  return true;
}

bool TDateDiffAction::StoreUnits(const std::string& name, TDateTime start, TDateTime end) {
  int64_t count = 0;
  switch (resultType_) {
    case TResultType::Years:
      count = YearsBetween(end, start);
      break;
    case TResultType::Months:
      count = MonthsBetween(end, start);
      break;
    case TResultType::Days:
      count = DaysBetween(end, start);
      break;
    case TResultType::Hours:
      count = HoursBetween(end, start);
      break;
    case TResultType::Minutes:
      count = MinutesBetween(end, start);
      break;
    case TResultType::Seconds:
      count = SecondsBetween(end, start);
      break;
    case TResultType::MilliSeconds:
    case TResultType::Formatted:
      count = MilliSecondsBetween(end, start);
      break;
  }
  const TVariableType type = GetVariableType(name);
  if (type != btVariant && type != btInteger) {
    SendMessage("Variable [" + name + "] type is not Integer or Variant", TStatusTag::Error);
    return false;
  }
  SetVariable(name, TVariant(count));
  SendMessage("Variable [" + name + "] set to [" + std::to_string(count) + "].", TStatusTag::Success);
  return true;
}

}  // namespace quillon
