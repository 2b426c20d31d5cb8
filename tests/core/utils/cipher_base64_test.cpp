#include "core/utils/cipher_base64.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(CipherBase64Test, EncodesAndReadsLeniently) {
  const struct {
    std::string_view bytes;
    std::string_view text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
               {"\xFB\xFF", "+/8="}};
  for (const auto& c : cases) {
    EXPECT_EQ(CipherBytesToBase64(c.bytes), c.text);
    EXPECT_EQ(CipherBase64ToBytes(c.text), c.bytes);
  }
  // Line breaks and other strangers are skipped; the text ends at "=".
  EXPECT_EQ(CipherBase64ToBytes("Zm9v\r\nYg==ignored"), "foob");
  EXPECT_EQ(CipherBase64ToBytes("Z"), "");
  EXPECT_EQ(CipherBase64ToBytes("Zm9"), "fo");
}

}  // namespace
}  // namespace quillon
