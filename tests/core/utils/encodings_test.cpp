/*
 * Checks conversion between UTF-8 text and bytes through the shared TEncoding objects, the
 * piecewise TTextDecoder, and the TEncodingSettings that choose the charsets behind Ansi() and
 * Oem(). Encode takes UTF-8 and returns bytes, Decode goes the other way, and ill-formed input is
 * replaced rather than refused. The charset settings are global, so the fixture resets them after
 * a test. Encodings are compared by address in several places, because the accessors hand out one
 * lasting object per encoding.
 */
#include "core/utils/encodings.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace quillon {
namespace {

// "é€😀" and its encodings.
const std::string kText = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
// The length is given because the bytes contain zeros, at which a plain literal would end. The
// last character, U+1F600, needs a surrogate pair: 1F600 - 10000 = F600, whose upper ten bits give
// D800 + 3D = D83D and whose lower ten give DC00 + 200 = DE00.
const std::string kUtf16LE("a\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 10);
const std::string kUtf16BE("\0a\0\xE9\x20\xAC\xD8\x3D\xDE\x00", 10);

class EncodingsTest : public ::testing::Test {
 protected:
  void TearDown() override { TEncodingSettings::Reset(); }
};

TEST_F(EncodingsTest, PreamblesAndDetection) {
  EXPECT_EQ(TEncoding::Utf8().Preamble(), "\xEF\xBB\xBF");
  EXPECT_EQ(TEncoding::Utf16().Preamble(), "\xFF\xFE");
  EXPECT_EQ(TEncoding::Utf16BE().Preamble(), "\xFE\xFF");
  EXPECT_TRUE(TEncoding::Ansi().Preamble().empty());
  EXPECT_TRUE(TEncoding::Ascii().Preamble().empty());
  EXPECT_TRUE(TEncoding::Oem().Preamble().empty());

  struct Case {
    std::string bytes;
    const TEncoding* encoding;
    std::size_t length;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFx", &TEncoding::Utf8(), 3},
      {"\xFF\xFEx", &TEncoding::Utf16(), 2},
      {"\xFE\xFFx", &TEncoding::Utf16BE(), 2},
      {"\xEF\xBB", nullptr, 0},
      {"abc", nullptr, 0},
      {"", nullptr, 0},
  };
  for (const Case& c : cases) {
    // A value no case expects, so the check proves that the length is set to 0 even when no mark
    // is found.
    std::size_t length = 99;
    EXPECT_EQ(TEncoding::DetectPreamble(c.bytes, length), c.encoding) << c.bytes;
    EXPECT_EQ(length, c.length) << c.bytes;
  }
}

TEST_F(EncodingsTest, FromTypeFollowsTheStoredOrder) {
  EXPECT_EQ(&TEncoding::FromType(ANSI), &TEncoding::Ansi());
  EXPECT_EQ(&TEncoding::FromType(UTF8), &TEncoding::Utf8());
  EXPECT_EQ(&TEncoding::FromType(UTF16), &TEncoding::Utf16());
  EXPECT_EQ(&TEncoding::FromType(UFT16BE), &TEncoding::Utf16BE());
}

TEST_F(EncodingsTest, UnicodeEncodingsRoundTrip) {
  EXPECT_EQ(TEncoding::Utf16().Encode(kText), kUtf16LE);
  EXPECT_EQ(TEncoding::Utf16BE().Encode(kText), kUtf16BE);
  EXPECT_EQ(TEncoding::Utf16().Decode(kUtf16LE), kText);
  EXPECT_EQ(TEncoding::Utf16BE().Decode(kUtf16BE), kText);
  EXPECT_EQ(TEncoding::Utf8().Decode(kText), kText);
  EXPECT_EQ(TEncoding::Utf8().Encode(kText), kText);
}

TEST_F(EncodingsTest, AnsiIsWindows1252) {
  EXPECT_EQ(TEncodingSettings::AnsiCharset(), "WINDOWS-1252");
  EXPECT_EQ(TEncoding::Ansi().Decode("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(TEncoding::Ansi().Encode("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
  // Bytes the code page leaves undefined survive a round trip as the C1 controls.
  EXPECT_EQ(TEncoding::Ansi().Decode("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
  EXPECT_EQ(TEncoding::Ansi().Encode("\xC2\x81\xC2\x9D"), "\x81\x9D");
  // What the code page cannot hold becomes a question mark, one per character.
  EXPECT_EQ(TEncoding::Ansi().Encode("x\xE4\xB8\xAD\xF0\x9F\x98\x80y"), "x??y");
}

TEST_F(EncodingsTest, OemIsUtf8UntilChanged) {
  EXPECT_EQ(TEncodingSettings::OemCharset(), "UTF-8");
  EXPECT_EQ(TEncoding::Oem().Decode(kText), kText);
  TEncodingSettings::SetOemCharset("CP850");
  EXPECT_EQ(TEncoding::Oem().Decode("\x82"), "\xC3\xA9");
  EXPECT_EQ(TEncoding::Oem().Encode("\xC3\xA9"), "\x82");
  TEncodingSettings::SetAnsiCharset("ISO-8859-15");
  // Byte A4 tells the two charsets apart: it is the euro sign in ISO-8859-15 and the currency sign
  // U+00A4 in Windows-1252. The same byte therefore shows below that Reset brought the default
  // back.
  EXPECT_EQ(TEncoding::Ansi().Decode("\xA4"), "\xE2\x82\xAC");
  TEncodingSettings::Reset();
  EXPECT_EQ(TEncoding::Ansi().Decode("\xA4"), "\xC2\xA4");
}

TEST_F(EncodingsTest, UnknownCharsetIsRefusedAndTheOldOneKept) {
  try {
    TEncodingSettings::SetAnsiCharset("NO-SUCH-CHARSET");
    FAIL() << "no exception";
  } catch (const EEncodingError& e) {
    EXPECT_STREQ(e.what(), "Unknown character set: NO-SUCH-CHARSET");
  }
  EXPECT_EQ(TEncodingSettings::AnsiCharset(), "WINDOWS-1252");
}

TEST_F(EncodingsTest, IllFormedInputBecomesReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const TEncoding* encoding;
    std::string bytes;
    std::string text;
  };
  // The number of replacement characters matters. E2 82 is a valid beginning that was cut off and
  // gives one, while in ED A0 80 the A0 may not follow ED, so the three bytes are bad one by one
  // and give three.
  const Case cases[] = {
      {&TEncoding::Utf8(), "a\xFF" "b", "a" + fffd + "b"},
      {&TEncoding::Utf8(), "a\xE2\x82", "a" + fffd},              // cut off at the end
      {&TEncoding::Utf8(), "\xED\xA0\x80", fffd + fffd + fffd},   // an encoded surrogate
      {&TEncoding::Utf16(), std::string("a\0b", 3), "a" + fffd},  // odd last byte
      {&TEncoding::Utf16(), std::string("\x00\xD8" "a\0", 4), fffd + "a"},  // lone high surrogate
      {&TEncoding::Utf16BE(), std::string("\xDC\x00\0a", 4), fffd + "a"},   // lone low surrogate
      {&TEncoding::Ascii(), "a\xE9", "a" + fffd},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.encoding->Decode(c.bytes), c.text) << c.encoding->Name();
  }
  // Invalid UTF-8 handed to Encode is repaired first.
  EXPECT_EQ(TEncoding::Utf16().Encode("\xFF"), std::string("\xFD\xFF", 2));
  EXPECT_EQ(TEncoding::Utf8().Encode("a\xFF"), "a" + fffd);
}

// Every split of the bytes into two pieces decodes to the text of the whole.
TEST_F(EncodingsTest, DecoderNeverSplitsACharacter) {
  struct Case {
    const TEncoding* encoding;
    std::string bytes;
  };
  const Case cases[] = {
      {&TEncoding::Utf8(), kText + kText},
      {&TEncoding::Utf16(), kUtf16LE + kUtf16LE},
      {&TEncoding::Utf16BE(), kUtf16BE + kUtf16BE},
      {&TEncoding::Ansi(), "caf\xE9\x80\x81"},
  };
  for (const Case& c : cases) {
    const std::string whole = c.encoding->Decode(c.bytes);
    // Runs up to and including the size, so that the first or the second piece is empty at the two
    // ends.
    for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
      TTextDecoder decoder(*c.encoding);
      std::string text;
      decoder.Decode(std::string_view(c.bytes).substr(0, split), text);
      // The final true says that no more bytes follow, so whatever is still held back must come
      // out now, and Pending is 0 afterwards.
      decoder.Decode(std::string_view(c.bytes).substr(split), text, true);
      EXPECT_EQ(text, whole) << c.encoding->Name() << " split at " << split;
      EXPECT_EQ(decoder.Pending(), 0u);
    }
  }
}

TEST_F(EncodingsTest, DecoderKeepsBackAnIncompleteCharacter) {
  TTextDecoder decoder(TEncoding::Utf8());
  std::string text;
  // F0 announces four bytes and only two are there, so both stay in the decoder. The empty final
  // call further down turns them into a single replacement character.
  decoder.Decode("a\xF0\x9F", text);
  EXPECT_EQ(text, "a");
  EXPECT_EQ(decoder.Pending(), 2u);
  decoder.Decode("", text, true);
  EXPECT_EQ(text, "a\xEF\xBF\xBD");

  TTextDecoder utf16(TEncoding::Utf16());
  text.clear();
  // 3D is half of a UTF-16 code unit and is held back. Without the Reset below it would pair with
  // the next byte, 62, and the "b" would be lost.
  utf16.Decode(std::string("a\0\x3D", 3), text);
  EXPECT_EQ(text, "a");
  EXPECT_EQ(utf16.Pending(), 1u);
  utf16.Reset();
  utf16.Decode(std::string("b\0", 2), text, true);
  EXPECT_EQ(text, "ab");
}

// Conversions on several threads while the code page changes: each sees one code page or the
// other, never a torn setting.
TEST_F(EncodingsTest, SettingsChangeWhileOtherThreadsConvert) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 200; ++i) {
        const std::string text = TEncoding::Ansi().Decode("\xA4");
        // Both outcomes are right, as the main thread switches charsets meanwhile. E9 is the same
        // letter in the two charsets, so the decoder check below can expect one fixed result.
        EXPECT_TRUE(text == "\xC2\xA4" || text == "\xE2\x82\xAC") << text;
        TTextDecoder decoder(TEncoding::Ansi());
        std::string out;
        decoder.Decode("\xE9", out, true);
        EXPECT_EQ(out, "\xC3\xA9");
      }
    });
  }
  for (int i = 0; i < 50; ++i) {
    TEncodingSettings::SetAnsiCharset(i % 2 ? "ISO-8859-15" : "WINDOWS-1252");
  }
  // The threads must have ended before TearDown resets the settings and the vector is destroyed;
  // destroying a thread that is still joinable ends the process.
  for (auto& thread : threads) thread.join();
}

TEST(EncodingsCodePageTest, NumbersNameTheFixedEncodingsOrIconvsCodePages) {
  // 0 and 1 stand for the configurable ANSI and OEM charsets, so these two numbers give the same
  // objects as Ansi() and Oem().
  EXPECT_EQ(&TEncoding::FromCodePage(0), &TEncoding::Ansi());
  EXPECT_EQ(&TEncoding::FromCodePage(1), &TEncoding::Oem());
  EXPECT_EQ(&TEncoding::FromCodePage(65001), &TEncoding::Utf8());
  EXPECT_EQ(&TEncoding::FromCodePage(1200), &TEncoding::Utf16());
  const TEncoding& dos = TEncoding::FromCodePage(850);
  // Asking for the same number again has to return the same object, so a caller may keep the
  // reference or compare addresses.
  EXPECT_EQ(&TEncoding::FromCodePage(850), &dos);
  EXPECT_EQ(dos.Name(), "CP850");
  EXPECT_EQ(dos.Decode("caf\x82 \x9C"), "caf\xC3\xA9 \xC2\xA3");  // é £
  EXPECT_EQ(dos.Encode("\xC3\xA9"), "\x82");
  TTextDecoder decoder(TEncoding::FromCodePage(932));
  std::string out;
  // 93 is a lead byte in code page 932 and means nothing alone. The decoder must keep it until FA
  // arrives, which shows that multi-byte code pages are carried across pieces too.
  decoder.Decode("\x93", out);
  decoder.Decode("\xFA", out, true);
  EXPECT_EQ(out, "\xE6\x97\xA5");  // 日, its two bytes in two pieces
  EXPECT_THROW(TEncoding::FromCodePage(4711), EEncodingError);
}

}  // namespace
}  // namespace quillon
