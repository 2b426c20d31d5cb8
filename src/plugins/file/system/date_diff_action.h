// "Get DateTime Difference": the time from a start held in a variable to now or to another
// variable, as text in one of six forms or as a whole number of one unit.
#pragma once

#include <string>

#include "core/actions/base_action.h"
#include "core/base/datetime.h"
#include "core/base/reflection/enum_info.h"
#include "plugins/file/system/date_span_text.h"

namespace quillon {

QUILLON_ENUM(TEndDateSource, dsNow, dsVariable)
QUILLON_ENUM_CLASS(TResultType, Formatted, Years, Months, Days, Hours, Minutes, Seconds, MilliSeconds)

class TDateDiffAction : public TKWAction {
  QUILLON_ACTION(TDateDiffAction, TKWAction)

 public:
  static std::string GetActionName() { return "Get DateTime Difference"; }

  // The span's text in the chosen form.
  std::string GetFormattedResult(const TDateSpan& span) const { return FormatDateSpan(span, timeFormat_); }

 protected:
  bool Execute() override;

 private:
  // Each answers false after logging why.
  bool EndValue(TDateTime& end);
  bool StoreText(const std::string& name, const TDateSpan& span);
  bool StoreUnits(const std::string& name, TDateTime start, TDateTime end);

  std::string startDateVariableName_;
  std::string endDateVariableName_;
  TEndDateSource endDateSource_ = dsNow;
  std::string resultVariableName_;
  TResultType resultType_ = TResultType::Formatted;
  TTimeFormat timeFormat_ = TTimeFormat::Default;
};

}  // namespace quillon
