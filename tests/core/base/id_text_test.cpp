/*
 * Checks that TIdText returns exactly the text it was given, whether or not that text looks like a
 * GUID. The parameterised test sends each sample through construction, copying and assignment, and
 * the others cover equality, switching between kinds of text and newly generated GUIDs.
 */
#include "core/base/id_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/guid.h"

namespace quillon {
namespace {

// Whatever form an ID is kept in, it comes back as it went in.
class IdTextRoundTripTest : public ::testing::TestWithParam<std::string> {};

TEST_P(IdTextRoundTripTest, GivesBackTheTextExactly) {
  const TIdText id(GetParam());
  EXPECT_EQ(id.Text(), GetParam());
  EXPECT_EQ(id.Empty(), GetParam().empty());
  const TIdText copy = id;
  EXPECT_EQ(copy.Text(), GetParam());
  // Starts out holding a GUID, so the assignment has to replace an existing value, whatever kind
  // of text the sample is.
  TIdText reassigned(std::string_view("{00000000-0000-0000-0000-000000000000}"));
  reassigned = copy;
  EXPECT_EQ(reassigned.Text(), GetParam());
  EXPECT_EQ(id.ShortText(), GetParam());
  EXPECT_TRUE(reassigned == id);
}

TEST(IdText, EqualsOnlyTheSameText) {
  const std::string upper = "{815A85E8-701B-407D-8EB2-BA4AC8F57FBE}";
  const std::string lower = "{815a85e8-701b-407d-8eb2-ba4ac8f57fbe}";
  const std::string other = "Action 7";
  // All sixteen pairs are compared, so equality is checked both ways round. The two GUIDs differ
  // only in case and must stay unequal.
  for (const std::string& a : {std::string(), upper, lower, other}) {
    for (const std::string& b : {std::string(), upper, lower, other}) {
      EXPECT_EQ(TIdText(a) == TIdText(b), a == b) << a << " / " << b;
    }
  }
}

// The near misses would come back altered if they were taken for GUIDs and rebuilt from their
// digits. In UTF-8 the last sample's é fills two bytes, so its length still matches a real GUID's
// 38.
INSTANTIATE_TEST_SUITE_P(
    Texts, IdTextRoundTripTest,
    ::testing::Values("", "{815A85E8-701B-407D-8EB2-BA4AC8F57FBE}", "{815a85e8-701b-407d-8eb2-ba4ac8f57fbe}",
                      "{12345678-1234-1234-1234-123456789012}",
                      // Mixed case, a non-digit, a brace or hyphen out of place, one digit short.
                      "{815a85E8-701B-407D-8EB2-BA4AC8F57FBE}", "{815A85E8-701B-407D-8EB2-BA4AC8F57FBG}",
                      "[815A85E8-701B-407D-8EB2-BA4AC8F57FBE]", "{815A85E8-701B+407D-8EB2-BA4AC8F57FBE}",
                      "{815A85E8-701B-407D-8EB2-BA4AC8F57FB}", "Action 7", std::string("{\0}", 3),
                      // A character outside ASCII where two digits belong.
                      "{815A85E8-701B-407D-8EB2-BA4AC8F57F\u00e9}"));

TEST(IdText, ReassignedBetweenFormsKeepsOnlyTheLast) {
  TIdText id(std::string_view("not a guid"));
  id.Assign("{815A85E8-701B-407D-8EB2-BA4AC8F57FBE}");
  EXPECT_EQ(id.Text(), "{815A85E8-701B-407D-8EB2-BA4AC8F57FBE}");
  id.Assign("other");
  EXPECT_EQ(id.Text(), "other");
  id.Assign("");
  EXPECT_TRUE(id.Empty());
  EXPECT_EQ(id.Text(), "");
}

TEST(IdText, NewGuidsHaveTheRegistryFormAndDiffer) {
  const std::string first = TIdText::NewGuid().Text();
  const std::string second = TIdText::NewGuid().Text();
  EXPECT_TRUE(IsGuidString(first)) << first;
  EXPECT_NE(first, second);
  // Version 4, variant 1, upper case, as NewGuidString makes them.
  EXPECT_EQ(first[15], '4');
  EXPECT_NE(std::string("89AB").find(first[20]), std::string::npos) << first;
  const std::string text = NewGuidString();
  EXPECT_EQ(text[15], '4');
  EXPECT_EQ(TIdText(text).Text(), text);
}

}  // namespace
}  // namespace quillon
