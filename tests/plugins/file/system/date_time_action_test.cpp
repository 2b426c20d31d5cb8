// Get DateTime: calendar steps, the "o" form, literal separators, a DateTime output variable,
// a password output and the failures, with the time zone pinned.
#include "plugins/file/system/date_time_action.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/base/datetime.h"
#include "core/expr/time_zone_pin.h"
#include "plugins/file/text/text_action_fixture.h"

namespace quillon {
namespace {

// Runs the action on a variable list and compares the stored value, the log and the description
// with literal text. Specified builds an action on one fixed moment aimed at OUT, which SetUp
// defines. A test then changes single properties, calls the fixture's Run, and reads the value
// through Out or Value and the log through Messages. Two tables, Steps and Failures, feed the same
// fixture one row at a time.
class DateTimeActionTest : public TextActionTest {
 protected:
  void SetUp() override {
    TextActionTest::SetUp();
    Define("OUT");
  }
  // Formats the fixed moment 2024-01-31 10:20:30.400 into OUT.
  std::shared_ptr<TDateTimeAction> Specified(const std::string& format) {
    auto action = Make<TDateTimeAction>();
    Set(*action, "DateSource", "UseSpecified");
    // The date goes in as a number, so no text parsing stands between this moment and the action.
    // The 31st matters: a step of one month has no such day to land on.
    action->ClassType().FindProperty("TheDate")->SetFloat(*action, EncodeDateTime(2024, 1, 31, 10, 20, 30, 400));
    Set(*action, "DateFormat", format);
    Set(*action, "KWVariable", "OUT");
    return action;
  }
  std::string Out() { return Value("OUT").ToString(); }

  // POSIX zone strings count the offset westward, so AEST-10 means ten hours ahead of UTC; the
  // +10:00 expected of the current time rests on it.
  testing_support::TimeZone zone_{"AEST-10"};
};

struct StepCase {
  const char* type;
  const char* value;
  const char* unit;
  const char* result;
  const char* line;
};

class Steps : public DateTimeActionTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, MoveTheMomentAndSaySo) {
  auto action = Specified("yyyy-mm-dd hh:nn:ss.zzz");
  Set(*action, "ManipulationType", GetParam().type);
  Set(*action, "ManipulationValue", GetParam().value);
  Set(*action, "ManipulationUnit", GetParam().unit);
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Out(), GetParam().result);
  EXPECT_TRUE(Logged(std::string("Information: ") + GetParam().line)) << Log();
  EXPECT_EQ(Messages().back(), "Success: Set Variable \"OUT\" to \"" + std::string(GetParam().result) + "\"");
}

// One month after 31 January is 29 February, the last day of that month in a leap year. Subtract
// with -3 moves forward to 3 February while its line says 3; Add with -15 moves back past
// midnight, from 10:20 to 19:20 the day before, and its line keeps the sign. The unit stays plural
// even for 1.
INSTANTIATE_TEST_SUITE_P(
    Table, Steps,
    ::testing::Values(StepCase{"Add", "1", "Months", "2024-02-29 10:20:30.400", "Added 1 months"},
                      StepCase{"Subtract", "-3", "Days", "2024-02-03 10:20:30.400", "Subtracted 3 days"},
                      StepCase{"Subtract", "2", "Weeks", "2024-01-17 10:20:30.400", "Subtracted 2 weeks"},
                      StepCase{"Add", "90", "Seconds", "2024-01-31 10:22:00.400", "Added 90 seconds"},
                      StepCase{"Add", "-15", "Hours", "2024-01-30 19:20:30.400", "Added -15 hours"},
                      StepCase{"Add", "1", "Years", "2025-01-31 10:20:30.400", "Added 1 years"}));

TEST_F(DateTimeActionTest, TheIsoFormOfUtcEndsInZ) {
  auto action = Specified("O");
  Set(*action, "DateSource", "UseUTC");
  ASSERT_TRUE(Run(*action)) << Log();
  // The source is now the clock and not the fixed moment, so only the shape can be compared.
  EXPECT_TRUE(std::regex_match(Out(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << Out();
  Set(*action, "DateSource", "UseCurrent");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_TRUE(std::regex_match(Out(), std::regex(R"(.*T.*\+10:00)"))) << Out();
}

TEST_F(DateTimeActionTest, ForcedSeparatorsAreLiteral) {
  FormatSettings dotted = DefaultFormatSettings();
  // The slash in a format stands for the date separator of these settings, here a dot, until
  // ForceSeparators makes it literal.
  dotted.DateSeparator = '.';
  auto action = Specified("dd/MM/yyyy hh:nn");
  action->SetFormatSettings(dotted);
  ASSERT_TRUE(Run(*action));
  EXPECT_EQ(Out(), "31.01.2024 10:20");
  Set(*action, "ForceSeparators", "True");
  ASSERT_TRUE(Run(*action));
  EXPECT_EQ(Out(), "31/01/2024 10:20");
  // Quoted separators are not quoted twice: the single-quoted colon comes out in double quotes and
  // the double-quoted slash stays as it was.
  EXPECT_EQ(ForceDateSeparators("hh':'nn\"/\"ss"), "hh\":\"nn\"/\"ss");
}

TEST_F(DateTimeActionTest, ADateTimeVariableTakesTheValueWhateverTheFormat) {
  variables_->AddVariable("WHEN", "", btDateTime, "", "", false, false, false, "", "");
  auto action = Specified("not a format ''");
  Set(*action, "KWVariable", "WHEN");
  ASSERT_TRUE(Run(*action)) << Log();
  // Compared as a date and not as text: the useless format must not cost the value its time or its
  // milliseconds.
  EXPECT_EQ(Value("WHEN").ToDateTime(), EncodeDateTime(2024, 1, 31, 10, 20, 30, 400));
}

TEST_F(DateTimeActionTest, APasswordVariableTakesTheTextAndNeverShowsIt) {
  Define("SECRET", "", btPassword);
  auto action = Specified("yyyy");
  Set(*action, "KWVariable", "SECRET");
  ASSERT_TRUE(Run(*action)) << Log();
  EXPECT_EQ(Value("SECRET").ToString(), "2024");
  EXPECT_EQ(Messages().back(), "Success: Set Variable \"SECRET\" to \"*****\"");
}

struct FailureCase {
  const char* variable;
  const char* format;
  const char* manipulation;
  const char* line;
};

class Failures : public DateTimeActionTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failures, AreLoggedAndChangeNothing) {
  Define("TEXT", "not a date");
  auto action = Specified(GetParam().format);
  Set(*action, "KWVariable", GetParam().variable);
  Set(*action, "ManipulationValue", GetParam().manipulation);
  // Just the last row has these words in its line; it switches the source to TEXT, which holds no
  // date. The others keep the fixed moment.
  if (std::string(GetParam().line).find("input variable") != std::string::npos) {
    Set(*action, "DateSource", "UseInputVariable");
    Set(*action, "InputVariable", "TEXT");
  }
  EXPECT_FALSE(Run(*action));
  // rfind with position 0 is a starts-with test, so a row may give just the beginning of the
  // message.
  EXPECT_EQ(Messages().back().rfind(std::string("Error: ") + GetParam().line, 0), 0u) << Log();
  EXPECT_EQ(Out(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, Failures,
    ::testing::Values(FailureCase{" ", "yyyy", "", "Variable name must be specified!"},
                      FailureCase{"NONE", "yyyy", "", "Variable : NONE - does not exist!"},
                      FailureCase{"OUT", "  ", "", "A Date Format must be specified!"},
                      FailureCase{"OUT", "yyyy", "five", "Error converting manipulation value to integer: five"},
                      FailureCase{"OUT", "yyyy", "", "Error getting datetime from input variable : "}));

// This test defines neither Today nor Start, so the description works from the property texts
// alone. An empty manipulation value drops the whole bracket.
TEST_F(DateTimeActionTest, TheDescriptionSaysWhereFromWhatChangeAndWhereTo) {
  auto action = Make<TDateTimeAction>();
  Set(*action, "KWVariable", "Today");
  Set(*action, "ManipulationValue", "5");
  Set(*action, "ManipulationUnit", "Days");
  EXPECT_EQ(action->GetDescription(), "Put current date/time (+ 5 days) into variable Today");
  Set(*action, "DateSource", "UseInputVariable");
  Set(*action, "InputVariable", "Start");
  Set(*action, "ManipulationType", "Subtract");
  Set(*action, "ManipulationUnit", "Hours");
  EXPECT_EQ(action->GetDescription(), "Put input variable Start date/time (- 5 hrs) into variable Today");
  Set(*action, "ManipulationValue", "");
  Set(*action, "DateSource", "UseUTC");
  EXPECT_EQ(action->GetDescription(), "Put utc date/time into variable Today");
}

}  // namespace
}  // namespace quillon
