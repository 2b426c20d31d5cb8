/*
 * Checks the date and time descriptor by following member chains from a fixed value and comparing
 * the text and type name of what comes out. The cases cover the single parts, the default text,
 * format patterns, conversion between UTC and local time, and the list of members. The conversions
 * depend on the process's time zone, so that test sets one before it converts anything.
 */
#include "core/expr/datetime_descriptor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "core/expr/descriptor_test_support.h"
#include "time_zone_pin.h"

namespace quillon {
namespace {

using testing_support::Call;
using testing_support::Follow;
using testing_support::TimeZone;

IDescriptorPtr At(int y, int m, int d, int h, int n, int s, int ms = 0) {
  return std::make_shared<TDateTimeDescriptor>(EncodeDateTime(y, m, d, h, n, s, ms));
}

std::string Text(const IDescriptorPtr& start, const std::vector<Call>& chain) {
  const IDescriptorPtr result = Follow(start, chain);
  EXPECT_NE(result, nullptr);
  return result ? result->ToString() : "<none>";
}

TEST(DateTimeDescriptor, PartsAreFloats) {
  // The 600 milliseconds are there to show that Second neither rounds up nor carries a fraction:
  // it reads 30, not 31 or 30.6. The mixed case of the names below shows that lookup ignores case.
  const IDescriptorPtr value = At(2024, 3, 4, 10, 20, 30, 600);
  const struct {
    const char* member;
    std::string text;
  } parts[] = {{"Day", "4"},   {"Month", "3"},   {"YEAR", "2024"},
               {"Hour", "10"}, {"minute", "20"}, {"Second", "30"}};
  for (const auto& part : parts) {
    const IDescriptorPtr result = Follow(value, {{part.member}});
    ASSERT_NE(result, nullptr) << part.member;
    EXPECT_EQ(result->GetObjectTypeName(), "float");
    EXPECT_EQ(result->ToString(), part.text) << part.member;
  }
}

TEST(DateTimeDescriptor, DefaultTextAndFormat) {
  const IDescriptorPtr value = At(2024, 3, 4, 10, 20, 30);
  const IDescriptorPtr midnight = At(2024, 12, 25, 0, 0, 0);
  EXPECT_EQ(value->ToString(), "3/4/2024 10:20:30 AM");
  // A time of exactly midnight is left out of the default text.
  EXPECT_EQ(midnight->ToString(), "12/25/2024");
  EXPECT_EQ(value->GetObjectTypeName(), "datetime");

  // In these patterns mm is the month and nn the minutes, so "yyyymmdd" gives 20240304 and "hhnn"
  // gives 1020. Quoted parts are copied as they stand, the case of the am/pm mark follows the
  // pattern, and a second argument has no effect. ToUpper after Format works because the result is
  // a text, no longer a date.
  const struct {
    std::vector<Call> chain;
    std::string text;
  } cases[] = {
      {{{"Format"}}, "3/4/2024 10:20:30 AM"},  // no parentheses: the default text
      {{{"Format", {}, true}}, "3/4/2024 10:20:30 AM"},
      {{{"Format", {"yyyy-mm-dd"}, true}}, "2024-03-04"},
      {{{"format", {"dddd, d mmmm yyyy hh:nn:ss"}, true}}, "Monday, 4 March 2024 10:20:30"},
      {{{"Format", {"ddd d mmm yy"}, true}}, "Mon 4 Mar 24"},
      {{{"Format", {"'Build' yyyymmdd\"T\"hhnn"}, true}}, "Build 20240304T1020"},
      {{{"Format", {"h:nn am/pm"}, true}}, "10:20 am"},
      {{{"Format", {"h:nn AMPM", "ignored"}, true}}, "10:20 AM"},
      {{{"Format", {"yyyy-mm-dd"}, true}, {"ToUpper"}}, "2024-03-04"},
      {{{"Format", {"mmm"}, true}, {"ToUpper"}}, "MAR"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(value, c.chain), c.text);
  const IDescriptorPtr format = Follow(value, {{"Format"}});
  EXPECT_EQ(format->GetObjectTypeName(), "string");
}

TEST(DateTimeDescriptor, UtcAndLocalTime) {
  // A POSIX zone rule: one hour ahead of UTC, and two from the last Sunday in March to the last
  // Sunday in October. Noon in January is therefore 11:00 UTC and noon in July 10:00. The repeated
  // 02:30 in October, taken as standard time, gives 01:30; as summer time it would give 00:30.
  TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const struct {
    IDescriptorPtr value;
    const char* member;
    std::string text;
  } cases[] = {
      {At(2024, 1, 15, 12, 0, 0), "ToUTC", "1/15/2024 11:00:00 AM"},
      {At(2024, 7, 15, 12, 0, 0), "ToUTC", "7/15/2024 10:00:00 AM"},
      // 02:30 on 27 October happens twice: it counts as standard time.
      {At(2024, 10, 27, 2, 30, 0), "ToUTC", "10/27/2024 1:30:00 AM"},
      {At(2024, 1, 15, 11, 0, 0), "ToLocal", "1/15/2024 12:00:00 PM"},
      {At(2024, 7, 15, 10, 0, 0), "tolocal", "7/15/2024 12:00:00 PM"},
  };
  for (const auto& c : cases) {
    const IDescriptorPtr result = Follow(c.value, {{c.member}});
    // Stops the test here, since a missing member gives null and the next lines dereference it.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetObjectTypeName(), "datetime");
    EXPECT_EQ(result->ToString(), c.text) << c.member;
  }
  // Milliseconds survive the conversion.
  const IDescriptorPtr precise = Follow(At(2024, 1, 15, 12, 0, 0, 250), {{"ToUTC"}, {"Format", {"hh:nn:ss.zzz"}, true}});
  EXPECT_EQ(precise->ToString(), "11:00:00.250");
}

TEST(DateTimeDescriptor, MembersListed) {
  auto value = At(2024, 3, 4, 0, 0, 0);
  // The vectors are compared in order, so moving a member in the list fails this as surely as
  // removing one.
  EXPECT_EQ(value->GetMemberNames(), (std::vector<std::string>{"Day", "Month", "Year", "Hour", "Minute", "Second",
                                                               "ToUTC", "ToLocal", "Format"}));
  IDescriptorPtr member;
  EXPECT_FALSE(value->TryGetMember("Week", member));
  EXPECT_TRUE(value->HasMember("toutc"));
}

}  // namespace
}  // namespace quillon
