/*
 * Runs a table of texts through ShownInMessage: line breaks and bytes that form no valid UTF-8
 * come out as visible escapes, while tabs, quotes and complete multi-byte characters pass
 * unchanged.
 */
#include "forms/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

struct ShownCase {
  std::string text;
  std::string shown;
};

class ShownInMessages : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownInMessages, KeepTheMessageOnOneLineAndInUtf8) {
  EXPECT_EQ(ShownInMessage(GetParam().text), GetParam().shown);
}

// The lone byte E9 announces a sequence that never follows, so it is shown as four characters, a
// backslash and xE9. The complete pair C3 A9 stays.
INSTANTIATE_TEST_SUITE_P(
    MessageText, ShownInMessages,
    ::testing::Values(ShownCase{"/srv/a b\t\"c\".txt", "/srv/a b\t\"c\".txt"},
                      ShownCase{"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
                      ShownCase{"a\r\nb\n", "a\\r\\nb\\n"}, ShownCase{"caf\xE9", "caf\\xE9"},
                      // A sequence cut short shows each of its bytes; the next character stands.
                      ShownCase{"\xE2\x82x", "\\xE2\\x82x"}, ShownCase{"", ""}));

}  // namespace
}  // namespace quillon
