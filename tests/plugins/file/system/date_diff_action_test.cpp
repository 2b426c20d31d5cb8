// Get DateTime Difference between two DateTime variables: the six text forms over one table
// of spans, whole units, and the type checks of the variables.
#include "plugins/file/system/date_diff_action.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/datetime.h"
#include "core/base/variant.h"
#include "plugins/file/text/text_action_fixture.h"

namespace quillon {
namespace {

class DateDiffTest : public TextActionTest {
 protected:
  // START and END are spanMs apart; R receives the result.
  std::shared_ptr<TDateDiffAction> Diff(int64_t spanMs, TVariableType resultType = btString) {
    // A fixed start keeps the results independent of the day the tests run.
    const TDateTime start = EncodeDateTime(2024, 3, 1, 12, 0, 0, 0);
    variables_->AddVariable("START", "", btDateTime, "", "", false, false, false, "", "");
    variables_->AddVariable("END", "", btDateTime, "", "", false, false, false, "", "");
    // An integer variable needs a number as its first value, so it starts at 0, while a text
    // starts empty.
    Define("R", resultType == btInteger ? "0" : "", resultType);
    variables_->SetVariableValue("START", TVariant::FromDate(start));
    // A TDateTime counts in days, so the milliseconds are divided by those of a day: 90250 ms is
    // about 0.001045. A negative span puts END before START.
    variables_->SetVariableValue("END", TVariant::FromDate(start + double(spanMs) / kMSecsPerDay));
    auto action = Make<TDateDiffAction>();
    Set(*action, "StartDateVariableName", "START");
    Set(*action, "EndDateSource", "dsVariable");
    Set(*action, "EndDateVariableName", "END");
    Set(*action, "ResultVariableName", "R");
    return action;
  }
};

struct SpanCase {
  int64_t ms;
  const char* format;
  const char* text;
};

class SpanTexts : public DateDiffTest, public ::testing::WithParamInterface<SpanCase> {};

// The default result type is the formatted text, so only the format is set. The last message must
// repeat the same text as the variable holds, including any trailing blank.
TEST_P(SpanTexts, FollowTheFormatsRules) {
  auto action = Diff(GetParam().ms);
  Set(*action, "TimeFormat", GetParam().format);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Value("R").ToString(), GetParam().text);
  EXPECT_EQ(Messages().back(), "Success: Variable [R] set to [" + std::string(GetParam().text) + "].");
}

// 90250 ms is 1 minute, 30 seconds and 250 ms. Default drops the milliseconds there but keeps them
// for 2500 ms, where seconds are the largest unit. The span of 90123004 ms is 1 day and
// 1:02:03.004; Full names the day, while the abbreviated and colon forms count it into the hours,
// giving 25h or, padded to three digits, 025. A zero span is an empty text in both colon forms.
INSTANTIATE_TEST_SUITE_P(
    Table, SpanTexts,
    ::testing::Values(SpanCase{90250, "Default", "1 minute, 30 seconds"},
                      SpanCase{90250, "FullTimeAbbreviated", "1m 30s 250ms"},
                      SpanCase{90250, "ShortColonPadded", "01:30.250"},
                      SpanCase{90250, "ShortColon", "1:30.250"},
                      SpanCase{90250, "ShortAbbreviated", "1m 30s"},
                      SpanCase{90250, "Full", "1 minute, 30 seconds, 250 milliseconds"},
                      SpanCase{2500, "Default", "2 seconds, 500 milliseconds"},
                      SpanCase{86400000, "ShortAbbreviated", "24h 0m"},
                      SpanCase{86400000 + 3723004, "Full", "1 day, 1 hour, 2 minutes, 3 seconds, 4 milliseconds"},
                      SpanCase{86400000 + 3723004, "ShortColonPadded", "025:02:03.004"},
                      SpanCase{86400000 + 3723004, "FullTimeAbbreviated", "25h 2m 3s 4ms"},
                      SpanCase{0, "Default", "0 milliseconds "}, SpanCase{0, "ShortAbbreviated", "0 ms"},
                      SpanCase{0, "FullTimeAbbreviated", "0ms"}, SpanCase{0, "ShortColon", ""},
                      SpanCase{0, "ShortColonPadded", ""}, SpanCase{0, "Full", "0 milliseconds "},
                      SpanCase{-1500, "Default", "-500 milliseconds "},
                      SpanCase{-1500, "FullTimeAbbreviated", "-500ms"}));

struct UnitCase {
  int64_t ms;
  const char* unit;
  int64_t count;
};

class WholeUnits : public DateDiffTest, public ::testing::WithParamInterface<UnitCase> {};

// The result variable is an integer here, as whole units are refused for a text variable.
TEST_P(WholeUnits, AreTruncatedAndPositive) {
  auto action = Diff(GetParam().ms, btInteger);
  Set(*action, "ResultType", GetParam().unit);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Value("R").ToString(), std::to_string(GetParam().count));
}

// 1500 ms backwards gives 1 second: the sign is dropped and the half cut off. 86399999 ms is one
// millisecond short of a day and counts as 0 days. 61 and 366 days lie just above two average
// months and one average year.
INSTANTIATE_TEST_SUITE_P(Table, WholeUnits,
                         ::testing::Values(UnitCase{-1500, "Seconds", 1}, UnitCase{-1500, "MilliSeconds", 1500},
                                           UnitCase{90250, "Minutes", 1}, UnitCase{86399999, "Days", 0},
                                           UnitCase{86400000LL * 61, "Months", 2},
                                           UnitCase{86400000LL * 366, "Years", 1},
                                           UnitCase{7200000, "Hours", 2}));

// One action goes through three faults in turn, each step changing just what the next error needs.
TEST_F(DateDiffTest, VariablesOfTheWrongTypeFail) {
  auto days = Diff(1000, btString);
  Set(*days, "ResultType", "Days");
  EXPECT_FALSE(Run(*days));
  EXPECT_EQ(Messages().back(), "Error: Variable [R] type is not Integer or Variant");
  // R is still a text while whole days are asked for, yet the error now names TEXTEND, so the date
  // variables are checked before the result variable.
  Define("TEXTEND", "2024-03-02");
  Set(*days, "EndDateVariableName", "TEXTEND");
  EXPECT_FALSE(Run(*days));
  EXPECT_EQ(Messages().back(), "Error: Variable [TEXTEND] type is not DateTime");
  Define("NUMBER", "0", btInteger);
  // Brings back a valid end date, so that the check gets as far as the result variable, this time
  // an integer asked to hold formatted text.
  Set(*days, "EndDateVariableName", "END");
  Set(*days, "ResultType", "Formatted");
  Set(*days, "ResultVariableName", "NUMBER");
  EXPECT_FALSE(Run(*days));
  EXPECT_EQ(Messages().back(), "Error: Variable [NUMBER] type is not String or Variant");
}

TEST_F(DateDiffTest, TheEndIsNowUnlessAVariableIsChosen) {
  // END equals START here, so using the variable would give 0 days; only the current time can give
  // the count expected below.
  auto action = Diff(0, btInteger);
  Set(*action, "EndDateSource", "dsNow");
  Set(*action, "ResultType", "Days");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Value("R").ToString(), std::to_string(DaysBetween(Now(), EncodeDateTime(2024, 3, 1, 12, 0, 0, 0))));
}

}  // namespace
}  // namespace quillon
