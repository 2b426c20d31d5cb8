/*
 * Checks how variables and namespaces appear as expression descriptors. Each test builds a
 * namespace with MakeNamespace, fills it through AddVar, wraps the variable or the namespace in a
 * descriptor and reads it back as text, type name or members. The last constructor argument turns
 * password masking on, and a namespace descriptor hands it on to the members it creates. Each
 * descriptor gets its own anti-recursion object, so the tests share no state.
 */
#include "core/expr/variable_descriptors.h"

#include <gtest/gtest.h>

#include "core/base/datetime.h"
#include "core/base/exception.h"
#include "core/expr/boolean_descriptor.h"
#include "core/expr/datetime_descriptor.h"
#include "core/expr/number_descriptors.h"
#include "core/expr/text_descriptor.h"
#include "core/variables/anti_recursion.h"
#include "core/variables/variable_fixture.h"

namespace quillon {
namespace {

using testing_support::AddVar;
using testing_support::MakeNamespace;

// One row of the parameterized test: the variable's type and value, then what its descriptor must
// report.
struct TypeCase {
  TVariableType type;
  TVariant value;
  std::string returnType;
  std::string text;        // ToString of the descriptor
  std::string firstMember;  // the first listed member, empty when there is none
};

class VariableDescriptorTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(VariableDescriptorTypeTest, ReadsTheVariableIntoTheDescriptorOfItsType) {
  const TypeCase& c = GetParam();
  auto ns = MakeNamespace("Project", TVariableScope::vtProject);
  auto variable = AddVar(*ns, "V", c.value, c.type);
  // Masking is off here, which is why the btPassword row can expect its value in plain text.
  auto descriptor = std::make_shared<TVariableDescriptor>(variable, TVariableAntiRecursion::Create(), false);
  EXPECT_EQ(descriptor->GetObjectTypeName(), "variable");
  EXPECT_EQ(descriptor->GetReturnTypeName(), c.returnType);
  EXPECT_EQ(descriptor->ToString(), c.text);
  const auto members = descriptor->GetMemberNames();
  // front() on an empty vector is undefined, so an empty list is turned into "" first, matching
  // the Boolean row.
  EXPECT_EQ(members.empty() ? std::string() : members.front(), c.firstMember);
  EXPECT_EQ(descriptor->Variable(), variable);
  EXPECT_FALSE(descriptor->GetUseDefault());
}

// The member column shows which kind of value each type is read as: password and variant holding
// text offer Length like a string, both number types offer Round, and a Boolean lists nothing.
INSTANTIATE_TEST_SUITE_P(
    Types, VariableDescriptorTypeTest,
    ::testing::Values(TypeCase{TVariableType::btString, TVariant("héllo"), "string", "héllo", "Length"},
                      TypeCase{TVariableType::btInteger, TVariant(int64_t(42)), "integer", "42", "Round"},
                      TypeCase{TVariableType::btDouble, TVariant(2.5), "float", "2.5", "Round"},
                      TypeCase{TVariableType::btBoolean, TVariant(true), "boolean", "True", ""},
                      TypeCase{TVariableType::btPassword, TVariant("s3cret"), "password", "s3cret", "Length"},
                      TypeCase{TVariableType::btVariant, TVariant("v"), "variant", "v", "Length"}));

TEST(VariableDescriptorTest, DateTimeVariableOffersDateMembers) {
  auto ns = MakeNamespace("Project", TVariableScope::vtProject);
  auto variable = AddVar(*ns, "D", TVariant::FromDate(EncodeDate(2024, 2, 29)), TVariableType::btDateTime);
  auto descriptor = std::make_shared<TVariableDescriptor>(variable, TVariableAntiRecursion::Create(), false);
  IDescriptorPtr day;
  // The assertion stops the test before day is dereferenced if the lookup fails.
  ASSERT_TRUE(descriptor->TryGetMember("day", day));
  EXPECT_EQ(day->ToString(), "29");
  EXPECT_EQ(descriptor->GetReturnTypeName(), "datetime");
}

// The mask has a fixed length: "s3cret" has six characters but shows as five stars.
TEST(VariableDescriptorTest, MaskedPasswordShowsFiveStarsAndIsReadOnce) {
  auto ns = MakeNamespace("Project", TVariableScope::vtProject);
  auto variable = AddVar(*ns, "P", TVariant("s3cret"), TVariableType::btPassword);
  auto masked = std::make_shared<TVariableDescriptor>(variable, TVariableAntiRecursion::Create(), true);
  EXPECT_EQ(masked->ToString(), "*****");
  auto plain = std::make_shared<TVariableDescriptor>(variable, TVariableAntiRecursion::Create(), false);
  // plain has not been read yet when the variable changes, so the old text can only come from a
  // value taken when the descriptor was built.
  variable->SetAsString("changed");
  EXPECT_EQ(plain->ToString(), "s3cret");
}

// A lookup in the inner namespace must not fall through to the outer one, and listing gives A
// before b although b was added first.
TEST(VariableNamespaceDescriptorTest, OffersOwnVariablesOnlyAndHasNoValue) {
  auto outer = MakeNamespace("Project", TVariableScope::vtProject);
  auto inner = MakeNamespace("Local", TVariableScope::vtLocal, outer);
  AddVar(*outer, "Outer", TVariant("o"));
  AddVar(*inner, "b", TVariant("2"));
  AddVar(*inner, "A", TVariant("1"));
  auto descriptor = std::make_shared<TVariableNamespaceDescriptor>(inner, TVariableAntiRecursion::Create(), true);
  EXPECT_EQ(descriptor->GetMemberNames(), (std::vector<std::string>{"A", "b"}));
  IDescriptorPtr member;
  // Member lookup ignores case: "a" finds the variable added as "A".
  ASSERT_TRUE(descriptor->TryGetMember("a", member));
  EXPECT_EQ(member->ToString(), "1");
  EXPECT_NE(Supports<IVariableDescriptor>(member), nullptr);
  // member still holds the descriptor of A here, so the null check below proves that a failed
  // lookup clears its output.
  EXPECT_FALSE(descriptor->TryGetMember("Outer", member));
  EXPECT_EQ(member, nullptr);
  // The inner catch checks the text and rethrows, so that EXPECT_THROW can still check the type.
  // If nothing is thrown, the catch is skipped and EXPECT_THROW reports it.
  EXPECT_THROW(
      {
        try {
          descriptor->ToString();
        } catch (const Exception& e) {
          EXPECT_STREQ(e.what(), "Namespace does not have a value.");
          throw;
        }
      },
      Exception);

  std::shared_ptr<IVariableNameSpace> found;
  EXPECT_TRUE(TVariableNamespaceDescriptor::TryGetValue(descriptor, found));
  EXPECT_EQ(found, inner);
  // found still points to inner from the call above. A descriptor of another kind must reset it as
  // well as return false.
  EXPECT_FALSE(TVariableNamespaceDescriptor::TryGetValue(std::make_shared<TTextDescriptor>("x"), found));
  EXPECT_EQ(found, nullptr);
}

// The namespace descriptor is the one built with masking on; the member it creates must follow
// suit.
TEST(VariableNamespaceDescriptorTest, MaskingPassesToVariableMembers) {
  auto ns = MakeNamespace("Project", TVariableScope::vtProject);
  AddVar(*ns, "P", TVariant("s3cret"), TVariableType::btPassword);
  auto descriptor = std::make_shared<TVariableNamespaceDescriptor>(ns, TVariableAntiRecursion::Create(), true);
  IDescriptorPtr member;
  ASSERT_TRUE(descriptor->TryGetMember("P", member));
  EXPECT_EQ(member->ToString(), "*****");
}

}  // namespace
}  // namespace quillon
