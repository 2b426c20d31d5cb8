// The MD5 component against the test suite of RFC 1321 (appendix A.5), and its display forms.
#include "plugins/file/checksums/hash_alg_md5.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

struct Rfc1321Case {
  const char* text;
  const char* digest;
};

class Rfc1321Suite : public ::testing::TestWithParam<Rfc1321Case> {};

TEST_P(Rfc1321Suite, HashStringGivesTheRfcsDigest) {
  THashAlgMD5 md5;
  EXPECT_EQ(md5.HashToDisplay(md5.HashString(GetParam().text)), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(
    A5, Rfc1321Suite,
    ::testing::Values(
        Rfc1321Case{"", "D41D8CD98F00B204E9800998ECF8427E"}, Rfc1321Case{"a", "0CC175B9C0F1B6A831C399E269772661"},
        Rfc1321Case{"abc", "900150983CD24FB0D6963F7D28E17F72"},
        Rfc1321Case{"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        Rfc1321Case{"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        Rfc1321Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                    "D174AB98D277D9F5A5611C2C9F419D9F"},
        Rfc1321Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                    "57EDF4A22BE3C955AC49DA2E2107B67A"}));

TEST(HashAlgMD5, TitleSizeAndTheDigestsOtherForms) {
  THashAlgMD5 md5;
  EXPECT_EQ(md5.Title(), "MD5");
  EXPECT_EQ(md5.DigestSize(), 128);
  const THashDigest digest = md5.HashString("abc");
  EXPECT_EQ(md5.HashToDataString(digest), std::string("\x90\x01\x50\x98\x3c\xd2\x4f\xb0\xd6\x96\x3f\x7d\x28\xe1\x7f\x72", 16));
  for (std::size_t i = 16; i < digest.size(); ++i) EXPECT_EQ(digest[i], 0) << i;
  // A character beyond ASCII counts by the low byte of its UTF-16 unit: "é" is the byte E9.
  EXPECT_EQ(md5.HashToDisplay(md5.HashString("\xC3\xA9")), "3406877694691DDD1DFB0ACA54681407");
}

}  // namespace
}  // namespace quillon
