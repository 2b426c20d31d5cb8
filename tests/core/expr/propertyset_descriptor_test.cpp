/*
 * Checks that a property set's descriptor offers the properties as text members and the set's text
 * as its own. The tests keep their pointer to the fake set beside the descriptor, so they can
 * alter the values, exclude a property or make the text form fail and see what the descriptor then
 * answers.
 */
#include "core/expr/propertyset_descriptor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "descriptor_test_support.h"
#include "fake_property_set.h"

namespace quillon {
namespace {

using testing_support::TextMember;
using testing::FakePropertySet;

// Builds a new set on every call, so what one test changes does not reach another.
std::shared_ptr<FakePropertySet> VersionSet() {
  return std::make_shared<FakePropertySet>(
      "Version", std::vector<std::pair<std::string, std::string>>{{"Major", "1"}, {"Minor", "2"}, {"Label", "beta"}});
}

TEST(PropertySetDescriptor, PropertiesAreTextMembers) {
  auto set = VersionSet();
  set->text = "1.2";
  TPropertySetDescriptor descriptor(set);
  EXPECT_EQ(descriptor.GetObjectTypeName(), "propertyset");
  EXPECT_EQ(descriptor.GetMemberNames(), (std::vector<std::string>{"Major", "Minor", "Label"}));
  EXPECT_EQ(descriptor.ToString(), "1.2");
  EXPECT_EQ(TextMember(descriptor, "major"), "1");
  EXPECT_EQ(TextMember(descriptor, "LABEL"), "beta");
  EXPECT_EQ(TextMember(descriptor, "Build"), "<missing>");
  EXPECT_TRUE(descriptor.HasMember("minor"));

  // Values are read when asked for, so an assignment after the root was built shows.
  set->Set("Major", "3");
  set->text = "3.2";
  EXPECT_EQ(TextMember(descriptor, "Major"), "3");
  EXPECT_EQ(descriptor.ToString(), "3.2");

  // An excluded property is no member.
  set->excluded = {"Label"};
  EXPECT_EQ(TextMember(descriptor, "Label"), "<missing>");
  EXPECT_EQ(descriptor.GetMemberNames(), (std::vector<std::string>{"Major", "Minor"}));
}

TEST(PropertySetDescriptor, ASetWithoutATextFormRaisesItsOwnError) {
  auto set = VersionSet();
  set->textFails = true;
  TPropertySetDescriptor descriptor(set);
  // The set's exception passes through the descriptor unchanged and is not turned into an empty
  // text.
  EXPECT_THROW(descriptor.ToString(), EPropertySetException);
  EXPECT_EQ(TextMember(descriptor, "Minor"), "2");  // members still work
}

}  // namespace
}  // namespace quillon
