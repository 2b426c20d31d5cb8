/*
 * Pins the exact output of the text helpers for form encoding, client error messages and method
 * names.
 */
#include "libs/http/http_types.h"

#include <gtest/gtest.h>

namespace quillon::http {
namespace {

// Encoding works on UTF-8 bytes, so "é" gives two escapes and "€" three. Since a space becomes
// "+", a real "+" has to become "%2B".
TEST(HttpTypesTest, UrlEncodeTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"x y", "x+y"},
      {"a&b=c+d/e?f#g%", "a%26b%3Dc%2Bd%2Fe%3Ff%23g%25"},
      {"é€", "%C3%A9%E2%82%AC"},
      {"\r\n", "%0D%0A"},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(UrlEncode(text), encoded) << text;
}

TEST(HttpTypesTest, ClientErrorTexts) {
  EXPECT_EQ(ClientErrorToString("X", 5), "X: Unknown Error 0x00000005");
  EXPECT_EQ(ClientErrorToString("Timed out", 12002), "Timed out: Timeout.");
  EXPECT_EQ(ClientErrorToString("", 12017), ": Operation cancelled.");
  EXPECT_EQ(ClientErrorToString("", 1), ": Unknown Error 0x00000001");
  // Codes are signed, but the fallback prints them as 32-bit hexadecimal: -1 becomes 0xFFFFFFFF.
  // This value is 0x8000FFFF in that form and has a text of its own.
  EXPECT_EQ(ClientErrorToString("", -2147418113), ": Unexpected value");
  EXPECT_EQ(ClientErrorToString("", -1), ": Unknown Error 0xFFFFFFFF");
}

TEST(HttpTypesTest, MethodNames) {
  EXPECT_EQ(HttpMethodToString(THttpMethod::GET), "GET");
  EXPECT_EQ(HttpMethodToString(THttpMethod::POST), "POST");
  EXPECT_EQ(HttpMethodToString(THttpMethod::PUT), "PUT");
  EXPECT_EQ(HttpMethodToString(THttpMethod::PATCH), "PATCH");
  EXPECT_EQ(HttpMethodToString(THttpMethod::DELETE), "DELETE");
}

}  // namespace
}  // namespace quillon::http
