#include "core/project/formats/dsl_text_decoding.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

struct DecodeCase {
  std::string bytes;
  bool cut;
  std::string text;
};

class DSLTextDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DSLTextDecoding, FollowsTheMarkElseValidUtf8ElseAnsi) {
  EXPECT_EQ(DecodeProjectText(GetParam().bytes, GetParam().cut), GetParam().text);
  // A whole file taken over decodes the same.
  if (!GetParam().cut) EXPECT_EQ(DecodeWholeProjectText(std::string(GetParam().bytes)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DSLTextDecoding,
    ::testing::Values(DecodeCase{"\xEF\xBB\xBF" "caf\xC3\xA9", false, "caf\xC3\xA9"},
                      DecodeCase{std::string("\xFF\xFE" "a\0\xAC\x20", 6), false, "a\xE2\x82\xAC"},
                      DecodeCase{std::string("\xFE\xFF\0a\x20\xAC", 6), false, "a\xE2\x82\xAC"},
                      // Without a mark: valid UTF-8 stays, anything else is Windows-1252.
                      DecodeCase{"caf\xC3\xA9-\xE2\x82\xAC", false, "caf\xC3\xA9-\xE2\x82\xAC"},
                      DecodeCase{"caf\xE9-\x80", false, "caf\xC3\xA9-\xE2\x82\xAC"},
                      DecodeCase{"caf\xC3", false, "caf\xC3\x83"},
                      // The start of a file: a character the cut splits goes.
                      DecodeCase{"caf\xC3", true, "caf"},
                      DecodeCase{std::string("\xFF\xFE" "a\0b", 5), true, "a"},
                      DecodeCase{"", false, ""}));

}  // namespace
}  // namespace quillon
