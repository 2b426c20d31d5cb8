/*
 * Checks the texts for recorder result codes, media types, write phases and media states, and the
 * numbers for verification levels. The list of codes below drives two of the tests: one asks for a
 * sentence for each code, the other counts how many different sentences come out. A smaller table
 * then pins the exact wording of selected codes. A code added to the lookup has to be added to the
 * list, and the counts in both tests have to follow.
 */
#include "plugins/cdburner/imapi2_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quillon::imapi2 {
namespace {

// The recorder's result codes that have a sentence of their own.
const std::vector<uint32_t> kDocumentedCodes = {
    0x00AA0004, 0x00AA0005, 0x00AA0006, 0x00AA0200, 0x00AA0302, 0x00AA0A08, 0x80AA0900, 0x80AA0901, 0x80AA0902,
    0x80AA0903, 0x80AA0904, 0x80AA0905, 0x80AA0906, 0x80AA0907, 0x80AA0908, 0x80AA0A00, 0x80AA0A01, 0x80AA0A02,
    0x80AA0A03, 0x80AA0A04, 0x80AA0A05, 0x80AA0A06, 0x80AA0A07, 0x80AA0A09, 0xC0AA0002, 0xC0AA0003, 0xC0AA0007,
    0xC0AA0201, 0xC0AA0202, 0xC0AA0203, 0xC0AA0204, 0xC0AA0205, 0xC0AA0206, 0xC0AA0207, 0xC0AA0208, 0xC0AA0209,
    0xC0AA020A, 0xC0AA020B, 0xC0AA020C, 0xC0AA020D, 0xC0AA020E, 0xC0AA020F, 0xC0AA0210, 0xC0AA0211, 0xC0AA02FF,
    0xC0AA0300, 0xC0AA0301, 0xC0AA0400, 0xC0AA0401, 0xC0AA0402, 0xC0AA0403, 0xC0AA0404, 0xC0AA0405, 0xC0AA0406,
    0xC0AA0407, 0xC0AA0408, 0xC0AA0500, 0xC0AA0501, 0xC0AA0502, 0xC0AA0503, 0xC0AA0504, 0xC0AA0505, 0xC0AA0506,
    0xC0AA0507, 0xC0AA0508, 0xC0AA0509, 0xC0AA050A, 0xC0AA050B, 0xC0AA050C, 0xC0AA050D, 0xC0AA050E, 0xC0AA050F,
    0xC0AA0600, 0xC0AA0601, 0xC0AA0602, 0xC0AA0603, 0xC0AA0604, 0xC0AA0606, 0xC0AA0607, 0xC0AA0609, 0xC0AA060A,
    0xC0AA060D, 0xC0AA060E, 0xC0AA060F, 0xC0AA0610, 0xC0AA0909, 0xC0AA090A, 0xC0AA090B};

// The lookup's own count is compared as well as the list: if it knew a code that is not listed
// here, its count would no longer be 88.
TEST(IMAPI2Texts, EveryDocumentedCodeHasASentenceAndNoOtherCodeDoes) {
  ASSERT_EQ(kDocumentedCodes.size(), 88u);
  EXPECT_EQ(KnownErrorCodeCount(), 88);
  for (uint32_t code : kDocumentedCodes) {
    // Shows the code in decimal when an expectation in this pass fails.
    SCOPED_TRACE(code);
    const std::string text = GetIMAPIErrorString(code);
    EXPECT_EQ(text.rfind("Unknown Error", 0), std::string::npos);
    EXPECT_EQ(text.back(), '.');
  }
  // Codes without a sentence are shown as eight hexadecimal digits in upper case, padded with
  // zeros, so 1 becomes 0x00000001.
  EXPECT_EQ(GetIMAPIErrorString(0xC0AAB112), "Unknown Error : 0xC0AAB112");
  EXPECT_EQ(GetIMAPIErrorString(0x00000001), "Unknown Error : 0x00000001");
}

struct QuotedCase {
  uint32_t code;
  const char* text;
};

class IMAPI2QuotedTexts : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(IMAPI2QuotedTexts, AreExact) { EXPECT_EQ(GetIMAPIErrorString(GetParam().code), GetParam().text); }

// The sentences are compared character for character, so any change of wording in the lookup has
// to be made here too. The last five rows are the codes that share the client name sentence, and
// 0xC0AA0506 and 0xC0AA0607 are two of those that share the blank media one.
INSTANTIATE_TEST_SUITE_P(
    Rows, IMAPI2QuotedTexts,
    ::testing::Values(
        QuotedCase{0x00AA0004, "The requested write speed was not supported by the drive and the speed was adjusted."},
        QuotedCase{0x80AA0904, "The drive reported that the media is not erasable."},
        QuotedCase{0xC0AA0002, "The request was canceled."},
        QuotedCase{0xC0AA0007, "The disc did not pass burn verification and may contain corrupt data or be unusable."},
        QuotedCase{0xC0AA0202, "There is no media in the device."},
        QuotedCase{0xC0AA0204, "The media is inserted upside down."},
        QuotedCase{0xC0AA0210, "The device associated with this recorder during the last operation has been "
                               "exclusively locked, causing this operation to failed."},
        QuotedCase{0xC0AA0404, "The provided stream to write is too large for the currently inserted media."},
        QuotedCase{0xC0AA0405, "Overwriting non-blank media is not allowed without the ForceOverwrite property set "
                               "to VARIANT_TRUE."},
        QuotedCase{0xC0AA0506, "Only blank CD-R/RW media is supported."},
        QuotedCase{0xC0AA0607, "Only blank CD-R/RW media is supported."},
        QuotedCase{0xC0AA0211, "The client name is not valid."},
        QuotedCase{0xC0AA0408, "The client name is not valid."},
        QuotedCase{0xC0AA050F, "The client name is not valid."},
        QuotedCase{0xC0AA0604, "The client name is not valid."},
        QuotedCase{0xC0AA090B, "The client name is not valid."}));

// Each group of n codes with one sentence takes n - 1 from the number of different texts: five
// codes take 4, four take 3 and a pair takes 1, which leaves 80 of 88. Giving one of them a
// sentence of its own changes the sum.
TEST(IMAPI2Texts, SharedRowsShareAndOthersDiffer) {
  EXPECT_EQ(GetIMAPIErrorString(0xC0AA020D), GetIMAPIErrorString(0xC0AA020E));
  std::set<std::string> distinct;
  for (uint32_t code : kDocumentedCodes) distinct.insert(GetIMAPIErrorString(code));
  // The client-name five share one, the blank CD-R/RW four one, and one more pair one.
  EXPECT_EQ(distinct.size(), 88u - 4 - 3 - 1);
}

// Values just outside each range matter most here. Media types run up to 19, so 20 and -1 fall
// back to the text for 0. A write phase past the last one gives an empty string instead of an
// "unknown" text, so callers have to expect a blank.
TEST(IMAPI2Texts, MediaTypesWriterPhasesStatesAndLevels) {
  EXPECT_EQ(GetMediaTypeString(0), "Unknown Media Type");
  EXPECT_EQ(GetMediaTypeString(12), "Disk");
  EXPECT_EQ(GetMediaTypeString(19), "Blu-ray Rewritable media");
  EXPECT_EQ(GetMediaTypeString(20), "Unknown Media Type");
  EXPECT_EQ(GetMediaTypeString(-1), "Unknown Media Type");
  EXPECT_EQ(FormatDataWriteActionToString(4), "Writing Data");
  EXPECT_EQ(FormatDataWriteActionToString(7), "Verifying");
  EXPECT_EQ(FormatDataWriteActionToString(8), "");
  EXPECT_EQ(MediaStateToString(4096), "Non Empty_Session");
  EXPECT_EQ(MediaStateToString(64512), "Unsupported Mask");
  EXPECT_EQ(MediaStateToString(3), "Unknown media state");  // a whole value, not bits
  EXPECT_EQ(GetBurnVerificationLevel(TIMAPI2BurnVerificationLevel::None), 0);
  EXPECT_EQ(GetBurnVerificationLevel(TIMAPI2BurnVerificationLevel::Full), 2);
}

}  // namespace
}  // namespace quillon::imapi2
