/*
 * Checks scalar nodes: how a tag settles their kind, how their text is read as a number, boolean
 * or string, and how they refuse access meant for collections. Most tests build a parentless node
 * with Scalar and call one accessor on it. Where an error is expected, ErrorOf turns it into its
 * message so that the exact wording can be compared. The last test builds a small tree instead, to
 * check the links from child to parent.
 */
#include "libs/yaml/value.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/exception.h"
#include "libs/yaml/exceptions.h"
#include "libs/yaml/mapping.h"

namespace quillon::yaml {
namespace {

// Builds a node without a parent. With the default empty tag the given kind stands; a standard tag
// may override it.
std::shared_ptr<TYAMLValue> Scalar(const char* text, TYAMLValueType type, const char* tag = "") {
  return TYAMLValue::Create(nullptr, tag, text, type);
}

// Returns the message of the exception f throws. If f throws nothing, the text "(no error)" makes
// the comparison fail with a readable reason. Catching the base class lets the same helper serve
// conversion errors and model errors.
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(YAMLValue, TagsFixTheKind) {
  // No accessor is called here, so the error has to come from creating the node: a standard tag
  // checks the text at once.
  EXPECT_EQ(ErrorOf([] { Scalar("abc", TYAMLValueType::vtString, "!!int"); }),
            "Invalid integer value \"abc\" for !!int tag");
  // The tag wins over the kind passed in, even though 12 would be a valid integer.
  EXPECT_EQ(Scalar("12", TYAMLValueType::vtInteger, "!!str")->GetValueType(), TYAMLValueType::vtString);
  EXPECT_EQ(Scalar("1.5", TYAMLValueType::vtString, "!!float")->GetValueType(), TYAMLValueType::vtFloat);
  EXPECT_EQ(Scalar(".inf", TYAMLValueType::vtString, "!!float")->AsFloat(), INFINITY);
  EXPECT_EQ(ErrorOf([] { Scalar("x", TYAMLValueType::vtString, "!!float"); }), "Invalid float value \"x\" for !!float tag");
  EXPECT_TRUE(Scalar("Off", TYAMLValueType::vtString, "!!bool")->IsBoolean());
  EXPECT_EQ(ErrorOf([] { Scalar("maybe", TYAMLValueType::vtString, "!!bool"); }),
            "Invalid boolean value \"maybe\" for !!bool tag");
  EXPECT_TRUE(Scalar("2024-01-15", TYAMLValueType::vtString, "!!timestamp")->IsTimeStamp());
  EXPECT_EQ(ErrorOf([] { Scalar("soon", TYAMLValueType::vtString, "!!timestamp"); }),
            "Invalid timestamp value \"soon\" for !!timestamp tag");
  auto null = Scalar("gone", TYAMLValueType::vtString, "!!null");
  EXPECT_TRUE(null->IsNull());
  // The !!null tag also discards the text, so "gone" cannot be read back.
  EXPECT_EQ(null->GetRawValue(), "");
  // Letter case does not matter; a global tag is not the "!!" form.
  EXPECT_TRUE(Scalar("7", TYAMLValueType::vtString, "!!INT")->IsInteger());
  EXPECT_TRUE(Scalar("7", TYAMLValueType::vtString, "tag:yaml.org,2002:int")->IsString());
  // Other tags leave kind and text alone; changing the tag later converts nothing.
  auto local = Scalar("x", TYAMLValueType::vtString, "!point");
  EXPECT_TRUE(local->GetTagInfo()->IsLocalTag());
  local->SetTag("!!int");
  EXPECT_TRUE(local->IsString());
  local->SetTagInfo(TYAMLTagInfoFactory::CreateStandardTag("str"));
  EXPECT_EQ(local->GetTag(), "!!str");
  local->ClearTag();
  EXPECT_EQ(local->GetTag(), "");
  EXPECT_EQ(local->GetTagInfo(), nullptr);
  // A tag object gives the tag text.
  auto tagged = TYAMLValue::Create(nullptr, TYAMLTagInfoFactory::CreateStandardTag("int"), "5", TYAMLValueType::vtString);
  EXPECT_EQ(tagged->GetTag(), "!!int");
  EXPECT_TRUE(tagged->IsInteger());
}

struct IntCase {
  const char* text;
  std::int64_t value;
};

TEST(YAMLValue, AsIntegerReadsEveryBase) {
  // Two rows give -1 for different reasons. 0xFFFFFFFF is read as a 32-bit signed pattern, while
  // 18446744073709551615 is 2^64 - 1, which wraps to -1 in a signed 64-bit result. Empty text
  // reads as 0.
  const IntCase cases[] = {{"0x1F", 31},       {"0XfF", 255},      {"0xFFFFFFFF", -1}, {"0o17", 15},
                           {"0b101", 5},       {" 42 ", 42},       {"+5", 5},          {"-12", -12},
                           {"", 0},            {"18446744073709551615", -1},           {"9223372036854775807", INT64_MAX}};
  for (const IntCase& c : cases) EXPECT_EQ(Scalar(c.text, TYAMLValueType::vtInteger)->AsInteger(), c.value) << c.text;
  // The message names the offending digit as well as the whole text.
  EXPECT_EQ(ErrorOf([] { Scalar("0o19", TYAMLValueType::vtInteger)->AsInteger(); }),
            "Invalid octal digit \"9\" in value \"0o19\"");
  EXPECT_EQ(ErrorOf([] { Scalar("0b12", TYAMLValueType::vtInteger)->AsInteger(); }),
            "Invalid binary digit \"2\" in value \"0b12\"");
  EXPECT_THROW(Scalar("0x1G", TYAMLValueType::vtInteger)->AsInteger(), EConvertError);
  // Nine hex digits exceed the 32 bits that a hex value may have.
  EXPECT_THROW(Scalar("0x123456789", TYAMLValueType::vtInteger)->AsInteger(), EConvertError);
  // The wrap from the unsigned range applies only without a minus sign.
  EXPECT_THROW(Scalar("-18446744073709551615", TYAMLValueType::vtInteger)->AsInteger(), EConvertError);
  // The kind decides, not the text: "1" could be read as an integer, but the node is a string.
  EXPECT_EQ(ErrorOf([] { Scalar("1", TYAMLValueType::vtString)->AsInteger(); }), "Value is not an integer");
}

TEST(YAMLValue, FloatsCurrencyBooleans) {
  EXPECT_EQ(Scalar("  -.Inf ", TYAMLValueType::vtFloat)->AsFloat(), -INFINITY);
  EXPECT_TRUE(std::isnan(Scalar(".NaN", TYAMLValueType::vtFloat)->AsFloat()));
  EXPECT_EQ(Scalar("1.5e3", TYAMLValueType::vtFloat)->AsFloat(), 1500);
  // Currency has no form for NaN, so it becomes 0 instead of raising an error.
  EXPECT_EQ(Scalar(".nan", TYAMLValueType::vtFloat)->AsCurrency(), 0);
  // The amount is in ten-thousandths: 12.5 * 10000 = 125000.
  EXPECT_EQ(Scalar("12.5", TYAMLValueType::vtFloat)->AsCurrency(), 125000);
  // An integer node is not widened to a float on request.
  EXPECT_EQ(ErrorOf([] { Scalar("1", TYAMLValueType::vtInteger)->AsFloat(); }), "Value is not a float");
  EXPECT_FALSE(Scalar("Off", TYAMLValueType::vtBoolean)->AsBoolean());
  EXPECT_TRUE(Scalar("YES", TYAMLValueType::vtBoolean)->AsBoolean());
  EXPECT_TRUE(Scalar("On", TYAMLValueType::vtBoolean)->AsBoolean());
  EXPECT_EQ(ErrorOf([] { Scalar("true", TYAMLValueType::vtString)->AsBoolean(); }), "Value is not a boolean");
  EXPECT_EQ(ErrorOf([] { Scalar("x", TYAMLValueType::vtString)->AsLocalDateTime(); }), "Value is not a timestamp");
}

TEST(YAMLValue, ToStringAndKinds) {
  EXPECT_EQ(Scalar("5", TYAMLValueType::vtString, "!!int")->ToString(), "!!int 5");
  // ToString has no text form for timestamps, although the kind counts as a scalar further down.
  EXPECT_EQ(Scalar("2024-01-15", TYAMLValueType::vtTimestamp)->ToString(), "[Unknown]");
  EXPECT_EQ(Scalar("", TYAMLValueType::vtNull)->ToString(), "null");
  EXPECT_EQ(Scalar("a", TYAMLValueType::vtAlias)->ToString(), "*a");
  auto alias = Scalar("a", TYAMLValueType::vtAlias);
  EXPECT_FALSE(alias->IsScalar());
  // An alias is not a scalar, yet its name can still be read as a string.
  EXPECT_EQ(alias->AsString(), "a");
  auto null = Scalar("ignored", TYAMLValueType::vtNull);
  // A null node gives empty text even if it was created with some.
  EXPECT_EQ(null->AsString(), "");
  EXPECT_TRUE(Scalar("1", TYAMLValueType::vtFloat)->IsNumeric());
  EXPECT_TRUE(Scalar("2024-01-15", TYAMLValueType::vtTimestamp)->IsScalar());
  EXPECT_EQ(TYAMLMapping::Create(nullptr)->ToString(), "[Mapping]");
}

// A scalar reports a count of 0 but throws on any keyed, indexed or collection access, each with
// its own message.
TEST(YAMLValue, ScalarsAreNotCollections) {
  auto s = Scalar("x", TYAMLValueType::vtString);
  EXPECT_EQ(s->GetCount(), 0);
  EXPECT_EQ(ErrorOf([&] { s->GetValue("k"); }), "Cannot access Values on non-mapping type");
  // out starts as a valid pointer so that the check after the call can show it was cleared even
  // though TryGetValue threw.
  std::shared_ptr<IYAMLValue> out = s;
  EXPECT_EQ(ErrorOf([&] { s->TryGetValue("k", out); }), "Cannot access values on non-mapping type");
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(ErrorOf([&] { s->GetNodes(0); }), "Cannot access Nodes on non-sequence type");
  EXPECT_EQ(ErrorOf([&] { s->AsSequence(); }), "Value is not a sequence");
  EXPECT_EQ(ErrorOf([&] { s->AsMapping(); }), "Value is not a mapping : ");
  EXPECT_EQ(ErrorOf([&] { s->AsSet(); }), "Value is not a set");
  EXPECT_EQ(ErrorOf([&] { s->AsCollection(); }), "Value is not a collection");
}

// Each node links up to the one it was added to, and FindRoot follows these links to the top.
TEST(YAMLValue, ParentLinksAndRoot) {
  auto root = TYAMLMapping::Create(nullptr);
  auto inner = root->AddOrSetMapping("a");
  auto leaf = inner->AddOrSetValue("b", 1);
  EXPECT_EQ(leaf->GetParent(), inner);
  // The add call returns an interface pointer, so a cast is needed to reach FindRoot. It climbs
  // from leaf over inner to root.
  EXPECT_EQ(std::dynamic_pointer_cast<TYAMLValue>(leaf)->FindRoot(), root);
  EXPECT_EQ(root->GetParent(), nullptr);
  // The link never outlives the parent.
  root.reset();
  // inner has to be released as well, since this handle would keep the parent alive after root is
  // gone.
  inner.reset();
  // The test still holds leaf, so the node itself survives; its parent link must now read as null
  // and not point at freed memory.
  EXPECT_EQ(leaf->GetParent(), nullptr);
}

}  // namespace
}  // namespace quillon::yaml
