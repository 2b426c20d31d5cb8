/*
 * Checks how an action's description is made from a format text and the values in a property
 * store. Each row of the table becomes one test, which builds a fresh store with the same four
 * properties, formats the row's text for an action named "Copy Text" and compares the whole
 * result. Only the format and the value of Flag differ between rows, so a new rule usually needs
 * just another row.
 */
#include "core/actions/custom/user_action_description.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/base/variant.h"
#include "platform/actionctx/property_store.h"

namespace quillon {
namespace {

// One row: name becomes the suffix of the test's name, and flag is the value stored under "Flag".
struct DescriptionCase {
  const char* name;
  const char* format;
  bool flag;
  const char* expected;
};

class UserActionDescription : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(UserActionDescription, FillsTheFormatFromTheStore) {
  const DescriptionCase& c = GetParam();
  auto store = NewPropertyStore();
  // The cast is to a reference, so a store that lacks the builder interface throws std::bad_cast
  // instead of giving a null pointer to use.
  auto& builder = dynamic_cast<IPropertyStoreBuilder&>(*store);
  builder.AddProperty("Flag", pstBoolean, TVariant(c.flag));
  builder.AddProperty("Source", pstString, TVariant(std::string("a.txt")));
  // A recognisable value that must not show up in a description: the row "[{Secret}]" expects
  // "[]".
  builder.AddProperty("Secret", pstString, TVariant(std::string("canary-31337")))->SetEncrypted(true);
  // An integer, to show that a condition also accepts a property that is not boolean: 0 picks the
  // second text, "none".
  builder.AddProperty("Count", pstInteger, TVariant(0));
  EXPECT_EQ(FormatUserActionDescription(c.format, "Copy Text", *store), c.expected);
}

// The last argument names each test after its row. GoogleTest accepts only letters, digits and
// underscores there and needs the names to be unique, which is why the rows use names such as
// "two_texts_true".
INSTANTIATE_TEST_SUITE_P(
    Cases, UserActionDescription,
    ::testing::Values(
        DescriptionCase{"empty", "", true, "Copy Text"},
        DescriptionCase{"name_only", "{Action Name}", true, "Copy Text"},
        DescriptionCase{"two_texts_true", "Copy {?Flag:on:off?}", true, "Copy on"},
        DescriptionCase{"two_texts_false", "Copy {?Flag:on:off?}", false, "Copy off"},
        DescriptionCase{"one_text_true", "Copy {Source}{?Flag: quietly?}", true, "Copy a.txt quietly"},
        DescriptionCase{"one_text_false", "Copy {Source}{?Flag: quietly?}", false, "Copy a.txt"},
        DescriptionCase{"zero_is_false", "{?Count:some:none?}", true, "none"},
        // A section without ":" survives the conditional pass and then reads as an unknown property.
        DescriptionCase{"no_colon_unknown", "{?Flag?} x", true, " x"},
        DescriptionCase{"encrypted_empty", "[{Secret}]", true, "[]"},
        DescriptionCase{"unknown_empty", "[{Nothing}]", true, "[]"},
        DescriptionCase{"action_name_any_case", "{ACTION NAME} of {source}", true, "Copy Text of a.txt"},
        DescriptionCase{"line_breaks", "one\r\ntwo", true, "one two"}),
    [](const ::testing::TestParamInfo<DescriptionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon
