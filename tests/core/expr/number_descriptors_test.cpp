/*
 * Checks the descriptors for floats, integers and booleans: what rounding gives, how values print
 * and which members they offer. Follow walks from a descriptor along a chain of member names, and
 * the tests then read the type name, variant type and value of the descriptor it ends on. Most
 * cases sit in tables that one loop runs through.
 */
#include "core/expr/number_descriptors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/base/variant.h"
#include "core/expr/boolean_descriptor.h"
#include "core/expr/descriptor_test_support.h"

namespace quillon {
namespace {

using testing_support::Follow;

// The variant type is part of the expectation because equal numbers can come back in different
// widths: Round gives 64 bits even for 2, Floor and Ceil give varInteger while the result fits.
struct Case {
  double value;
  const char* member;
  int64_t result;
  TVarType kind;
};

// For -1.5 the three members differ: Round gives the even neighbour -2, Floor goes down to -2 and
// Ceil goes up to -1. The mixed spellings "round" and "CEIL" show that case does not matter.
TEST(NumericDescriptor, RoundFloorAndCeil) {
  const Case cases[] = {
      // Halves go to the even neighbour.
      {2.5, "Round", 2, varInt64},          {3.5, "Round", 4, varInt64},
      {-2.5, "Round", -2, varInt64},        {2.4999, "Round", 2, varInt64},
      {-1.5, "round", -2, varInt64},        {1e15 + 0.5, "Round", 1000000000000000, varInt64},
      {-1.5, "Floor", -2, varInteger},      {-1.5, "Ceil", -1, varInteger},
      {2.0, "Floor", 2, varInteger},        {2.0, "CEIL", 2, varInteger},
      {0.1, "Ceil", 1, varInteger},
      // Beyond 32 bits the whole number is kept in 64.
      {3e9 + 0.5, "Floor", 3000000000, varInt64}, {-3e9 - 0.5, "Ceil", -3000000000, varInt64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " of " + std::to_string(c.value));
    const IDescriptorPtr result = Follow(std::make_shared<TNumericDescriptor>(c.value), {{c.member}});
    // An ASSERT, since the lines below dereference the result.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetObjectTypeName(), "integer");
    EXPECT_EQ(result->GetValue().VarType(), c.kind);
    EXPECT_EQ(result->GetValue().ToInt64(), c.result);
  }
}

// The member itself is found; the overflow is raised only when its value is read. 1e300 is far
// beyond the 64-bit limit of about 9.2e18.
TEST(NumericDescriptor, RoundingWhatNoIntegerHoldsFails) {
  const IDescriptorPtr result = Follow(std::make_shared<TNumericDescriptor>(1e300), {{"Round"}});
  EXPECT_THROW(result->GetValue(), EVariantOverflowError);
}

TEST(NumericDescriptor, IntegerResultsHaveNoMembers) {
  const IDescriptorPtr rounded = Follow(std::make_shared<TNumericDescriptor>(2.5), {{"Round"}});
  IDescriptorPtr member;
  EXPECT_FALSE(rounded->TryGetMember("ToUpper", member));
}

// A whole float prints without a decimal point but keeps the type "float" and its three members.
// One third prints with 15 significant digits.
TEST(NumberDescriptors, TextFormsAndTypes) {
  struct Form {
    IDescriptorPtr descriptor;
    std::string text;
    std::string typeName;
    std::size_t members;
  };
  const Form forms[] = {
      {std::make_shared<TNumericDescriptor>(2.5), "2.5", "float", 3},
      {std::make_shared<TNumericDescriptor>(5.0), "5", "float", 3},
      {std::make_shared<TNumericDescriptor>(1.0 / 3), "0.333333333333333", "float", 3},
      {std::make_shared<TIntegerDescriptor>(-42), "-42", "integer", 0},
      {std::make_shared<TIntegerDescriptor>(INT64_MAX), "9223372036854775807", "integer", 0},
      {std::make_shared<TBooleanDescriptor>(true), "True", "boolean", 0},
      {std::make_shared<TBooleanDescriptor>(false), "False", "boolean", 0},
  };
  for (const Form& form : forms) {
    EXPECT_EQ(form.descriptor->ToString(), form.text);
    EXPECT_EQ(form.descriptor->GetObjectTypeName(), form.typeName);
    EXPECT_EQ(form.descriptor->GetMemberNames().size(), form.members);
  }
  IDescriptorPtr member;
  EXPECT_FALSE(std::make_shared<TIntegerDescriptor>(1)->TryGetMember("Round", member));
  EXPECT_FALSE(std::make_shared<TBooleanDescriptor>(true)->TryGetMember("ToUpper", member));
  EXPECT_TRUE(std::make_shared<TNumericDescriptor>(1)->HasMember("floor"));
  EXPECT_EQ(Supports<IIntegerDescriptor>(IDescriptorPtr(std::make_shared<TIntegerDescriptor>(7)))->IntegerValue(), 7);
  // An integer descriptor does not answer as a numeric one, so code that asks for
  // INumericDescriptor has to handle null for integers.
  EXPECT_EQ(Supports<INumericDescriptor>(IDescriptorPtr(std::make_shared<TIntegerDescriptor>(7))), nullptr);
}

}  // namespace
}  // namespace quillon
