#include "core/expr/text_descriptor.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/expr/descriptor_test_support.h"
#include "core/expr/number_descriptors.h"

namespace quillon {
namespace {

using testing_support::Call;
using testing_support::Follow;

const std::string kEmoji = "\xF0\x9F\x98\x80";

struct Case {
  std::string text;
  std::vector<Call> chain;
  std::string result;    // ToString of the last descriptor
  std::string typeName;  // its GetObjectTypeName
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << c.text << '"';
  for (const Call& call : c.chain) *os << '.' << call.name;
}

class TextMembers : public ::testing::TestWithParam<Case> {};

TEST_P(TextMembers, GiveTheirResult) {
  const Case& c = GetParam();
  const IDescriptorPtr result = Follow(std::make_shared<TTextDescriptor>(c.text), c.chain);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->ToString(), c.result);
  EXPECT_EQ(result->GetObjectTypeName(), c.typeName);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextMembers,
    ::testing::Values(
        // SubString: 1-based positions, missing or unreadable arguments fall back.
        Case{"abc", {{"SubString", {"2", "1"}, true}}, "b", "string"},
        Case{"abc", {{"substring", {"0", "2"}, true}}, "ab", "string"},
        Case{"abc", {{"SubString", {"5", "2"}, true}}, "", "string"},
        Case{"abc", {{"SubString", {"2"}, true}}, "abc", "string"},
        Case{"abc", {{"SubString", {"2", "x"}, true}}, "", "string"},
        Case{"abc", {{"SubString", {"x", "2"}, true}}, "ab", "string"},
        Case{"abc", {{"SubString", {"2", "-1"}, true}}, "", "string"},
        Case{"abc", {{"SubString", {"2", "99"}, true}}, "bc", "string"},
        Case{"abc", {{"SubString", {" 2", " 1"}, true}}, "b", "string"},
        Case{"", {{"SubString", {"1", "1"}, true}}, "", "string"},
        Case{"abc", {{"SubString"}}, "abc", "string"},
        // Positions count UTF-16 units; a character is taken when its first unit is inside.
        Case{"\xC3\xA9t\xC3\xA9", {{"SubString", {"2", "2"}, true}}, "t\xC3\xA9", "string"},
        Case{"a" + kEmoji + "b", {{"SubString", {"2", "1"}, true}}, kEmoji, "string"},
        Case{"a" + kEmoji + "b", {{"SubString", {"3", "2"}, true}}, "b", "string"},
        Case{"a" + kEmoji + "b", {{"SubString", {"4", "1"}, true}}, "b", "string"},
        // Length: UTF-16 units, an integer.
        Case{"", {{"Length"}}, "0", "integer"},
        Case{"\xC3\xA9\xE2\x82\xAC" + kEmoji, {{"LENGTH"}}, "4", "integer"},
        // Case: only a to z change.
        Case{"abc \xC3\xA9t\xC3\xA9 z", {{"ToUpper"}}, "ABC \xC3\xA9T\xC3\xA9 Z", "string"},
        Case{"\xC3\x89T\xC3\x89 ABC", {{"tolower"}}, "\xC3\x89t\xC3\x89 abc", "string"},
        // Trimming: every character up to code 32.
        Case{"\t a b \r\n", {{"Trim"}}, "a b", "string"},
        Case{"\t a b \r\n", {{"TrimLeft"}}, "a b \r\n", "string"},
        Case{"\t a b \r\n", {{"TrimRight"}}, "\t a b", "string"},
        Case{" \xC2\xA0x ", {{"Trim"}}, "\xC2\xA0x", "string"},
        // Contains: exactly one argument, compared exactly; empty is never contained.
        Case{"abc", {{"Contains", {"b"}, true}}, "True", "boolean"},
        Case{"abc", {{"Contains", {"B"}, true}}, "False", "boolean"},
        Case{"abc", {{"Contains", {}, true}}, "False", "boolean"},
        Case{"abc", {{"Contains", {"a", "b"}, true}}, "False", "boolean"},
        Case{"abc", {{"Contains", {""}, true}}, "False", "boolean"},
        // The hidden member appends its argument.
        Case{"ab", {{"dummy", {"c"}, true}}, "abc", "string"},
        Case{"", {{"dummy", {"c"}, true}}, "", "string"},
        Case{"ab", {{"dummy"}}, "ab", "string"},
        // Chains apply each function to the previous result.
        Case{"ab cdef", {{"SubString", {"1", "3"}, true}, {"ToUpper"}, {"Trim"}}, "AB", "string"},
        Case{"abcdef", {{"SubString", {"2", "3"}, true}, {"SubString", {"2", "1"}, true}}, "c", "string"},
        // The Length of a function result is a float.
        Case{"abcdef", {{"SubString", {"2", "3"}, true}, {"Length"}}, "3", "float"}));

TEST(TextDescriptor, MembersListedAndHidden) {
  auto text = std::make_shared<TTextDescriptor>("abc");
  EXPECT_EQ(text->GetMemberNames(), (std::vector<std::string>{"Length", "ToUpper", "ToLower", "Trim", "TrimLeft",
                                                              "TrimRight", "SubString", "Contains"}));
  EXPECT_TRUE(text->HasMember("LENGTH"));
  EXPECT_FALSE(text->HasMember("dummy"));
  IDescriptorPtr member;
  EXPECT_TRUE(text->TryGetMember("dummy", member));
  EXPECT_FALSE(text->TryGetMember("Reverse", member));
  EXPECT_EQ(member, nullptr);
  EXPECT_EQ(text->GetObjectTypeName(), "string");
  EXPECT_EQ(text->GetReturnTypeName(), "string");
  EXPECT_EQ(text->GetDescription(), "");
}

TEST(TextDescriptor, ValueCanBeReplaced) {
  auto text = std::make_shared<TTextDescriptor>("");
  EXPECT_EQ(text->ToString(), "");  // empty text is a value, not an empty descriptor
  text->SetTextValue("now");
  EXPECT_EQ(text->TextValue(), "now");
  EXPECT_EQ(text->GetValue().ToString(), "now");
}

TEST(TextDescriptor, FunctionsRunOnEveryRequest) {
  auto text = std::make_shared<TTextDescriptor>("abc");
  const IDescriptorPtr upper = Follow(text, {{"ToUpper"}});
  text->SetTextValue("xyz");
  EXPECT_EQ(upper->ToString(), "XYZ");
}

TEST(FunctionDescriptor, MembersOnlyOnTextResults) {
  auto text = std::make_shared<TTextDescriptor>("abc");
  const IDescriptorPtr contains = Follow(text, {{"Contains", {"a"}, true}});
  EXPECT_EQ(contains->GetMemberNames().size(), 7u);
  IDescriptorPtr member;
  EXPECT_FALSE(contains->TryGetMember("ToUpper", member));  // a Boolean result has none
  // A function result has no Contains and no hidden member beyond dummy.
  const IDescriptorPtr upper = Follow(text, {{"ToUpper"}});
  EXPECT_FALSE(upper->TryGetMember("Contains", member));
  EXPECT_TRUE(upper->TryGetMember("dummy", member));
  EXPECT_FALSE(upper->HasMember("dummy"));
}

}  // namespace
}  // namespace quillon
