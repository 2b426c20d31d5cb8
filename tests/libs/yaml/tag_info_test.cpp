/*
 * Checks how tag text is sorted into kinds and split into handle, suffix and resolved form, and
 * how tag objects compare and are built. One parameterised test feeds each text to ParseTag and
 * compares every part of the result. The plain tests below it cover equality, the priority order,
 * the validity checks and the factory's other creators. No state is shared, so the tests can run
 * in any order.
 */
#include "libs/yaml/tag_info.h"

#include <gtest/gtest.h>

namespace quillon::yaml {
namespace {

// One tag text with the parts ParseTag must find in it; a part that does not apply to the kind is
// "".
struct TagCase {
  const char* text;
  TYAMLTagType type;
  const char* handle;
  const char* suffix;
  const char* resolved;
  const char* shown;  // ToString
};

class ParseTagTest : public ::testing::TestWithParam<TagCase> {};

// Runs once for each TagCase in the suite below. All checks are EXPECTs, so one run reports every
// part that differs, along with the text it came from.
TEST_P(ParseTagTest, KindAndParts) {
  const TagCase& c = GetParam();
  auto tag = TYAMLTagInfoFactory::ParseTag(c.text);
  EXPECT_EQ(tag->GetTagType(), c.type) << c.text;
  EXPECT_EQ(tag->GetHandle(), c.handle) << c.text;
  EXPECT_EQ(tag->GetSuffix(), c.suffix) << c.text;
  EXPECT_EQ(tag->GetResolvedTag(), c.resolved) << c.text;
  EXPECT_EQ(tag->ToString(), c.shown) << c.text;
}

// Outer blanks are dropped before the kind is chosen. Empty brackets are not a verbatim tag, so
// "!<>" becomes a local tag with the suffix "<>". Unresolved texts have an empty resolved tag but
// still show their text.
INSTANTIATE_TEST_SUITE_P(
    Tags, ParseTagTest,
    ::testing::Values(TagCase{"!!int", TYAMLTagType::ytStandard, "!!", "int", "tag:yaml.org,2002:int", "!!int"},
                      TagCase{"  !!str ", TYAMLTagType::ytStandard, "!!", "str", "tag:yaml.org,2002:str", "!!str"},
                      TagCase{"!point", TYAMLTagType::ytLocal, "!", "point", "!point", "!point"},
                      TagCase{"!e!point", TYAMLTagType::ytCustom, "!e!", "point", "!e!point", "!e!point"},
                      TagCase{"!<tag:example.com,2000:app/foo>", TYAMLTagType::ytVerbatim, "", "",
                              "tag:example.com,2000:app/foo", "!<tag:example.com,2000:app/foo>"},
                      TagCase{"tag:example.com,2000:x", TYAMLTagType::ytGlobal, "", "", "tag:example.com,2000:x",
                              "tag:example.com,2000:x"},
                      TagCase{"plain", TYAMLTagType::ytUnresolved, "", "", "", "plain"},
                      TagCase{"!", TYAMLTagType::ytUnresolved, "", "", "", "!"},
                      TagCase{"?", TYAMLTagType::ytUnresolved, "", "", "", "?"},
                      TagCase{"!<>", TYAMLTagType::ytLocal, "!", "<>", "!<>", "!<>"}));

TEST(TagInfo, EqualityAndPriority) {
  auto a = TYAMLTagInfoFactory::ParseTag("!!int");
  // The name is in capitals to show that letter case does not affect equality.
  auto b = TYAMLTagInfoFactory::CreateStandardTag("INT");
  EXPECT_TRUE(a->AreEqual(b));
  EXPECT_FALSE(a->AreEqual(nullptr));
  // The same suffix is not enough: a local !int differs from the standard !!int.
  EXPECT_FALSE(a->AreEqual(TYAMLTagInfoFactory::CreateLocalTag("int")));

  auto global = TYAMLTagInfoFactory::ParseTag("tag:x.org,2000:a");
  auto custom = TYAMLTagInfoFactory::ParseTag("!h!a");
  auto local = TYAMLTagInfoFactory::ParseTag("!a");
  // A negative result puts the first tag ahead. The three checks chain into the order standard,
  // global, custom, local.
  EXPECT_LT(TYAMLTagInfoFactory::CompareTagsByPriority(a, global), 0);
  EXPECT_LT(TYAMLTagInfoFactory::CompareTagsByPriority(global, custom), 0);
  EXPECT_LT(TYAMLTagInfoFactory::CompareTagsByPriority(custom, local), 0);
  EXPECT_GT(TYAMLTagInfoFactory::CompareTagsByPriority(local, a), 0);
  EXPECT_EQ(TYAMLTagInfoFactory::CompareTagsByPriority(a, b), 0);
}

TEST(TagInfo, FactoryChecksAndTypeNames) {
  EXPECT_TRUE(TYAMLTagInfoFactory::IsValidTagHandle("!!"));
  EXPECT_TRUE(TYAMLTagInfoFactory::IsValidTagHandle("!my-tag_1!"));
  // A lone "!" fails this check, although ParseTag reports it as the handle of a local tag.
  EXPECT_FALSE(TYAMLTagInfoFactory::IsValidTagHandle("!"));
  EXPECT_FALSE(TYAMLTagInfoFactory::IsValidTagHandle("!a b!"));
  EXPECT_TRUE(TYAMLTagInfoFactory::IsValidTagSuffix("app/foo.bar~1%20"));
  EXPECT_FALSE(TYAMLTagInfoFactory::IsValidTagSuffix(""));
  EXPECT_FALSE(TYAMLTagInfoFactory::IsValidTagSuffix("a b"));
  EXPECT_TRUE(TYAMLTagInfoFactory::IsValidTagURI("tag:x"));
  EXPECT_FALSE(TYAMLTagInfoFactory::IsValidTagURI("nocolon"));
  EXPECT_EQ(TYAMLTagInfoFactory::GetStandardTagType("int"), "integer");
  EXPECT_EQ(TYAMLTagInfoFactory::GetStandardTagType("real"), "float");
  EXPECT_EQ(TYAMLTagInfoFactory::GetStandardTagType("seq"), "sequence");
  // A name that is not recognised comes back unchanged, and this lookup does depend on letter
  // case.
  EXPECT_EQ(TYAMLTagInfoFactory::GetStandardTagType("Int"), "Int");

  auto custom = TYAMLTagInfoFactory::CreateCustomTag("!e!", "point", "tag:example.com,2000:");
  // The prefix replaces the handle in the resolved tag, while the original text keeps the short
  // form. Parsed without a prefix, "!e!point" resolves to itself.
  EXPECT_EQ(custom->GetResolvedTag(), "tag:example.com,2000:point");
  EXPECT_EQ(custom->GetOriginalText(), "!e!point");
  // For a standard tag the second argument has no effect on the resolved tag.
  EXPECT_EQ(TYAMLTagInfoFactory::CreateFromText("!!map", "ignored")->GetResolvedTag(), "tag:yaml.org,2002:map");
}

}  // namespace
}  // namespace quillon::yaml
