/*
 * Checks base 16, 32 and 64 coding in four forms: string to string, memory to a caller's buffer,
 * stream to stream and file to stream. Published vectors and round trips fix the text, and edge
 * cases fix line breaks, sizes and the point where decoding stops. The string form is the
 * reference for the stream form. The chunk size of the stream form is a setting kept outside the
 * stream objects, so a test that changes it puts it back. The Full forms pad with "="; their plain
 * counterparts leave the padding off.
 */
#include "core/utils/base_n.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

// Only the padded texts are stored; the unpadded expectations are derived from them with Unpadded.
// The fields are C strings, so a plain text holding a zero byte cannot be a row here.
struct VectorCase {
  const char* plain;
  const char* base16;
  const char* base32;  // padded
  const char* base64;  // padded
};

// RFC 4648, section 10.
const VectorCase kRfcVectors[] = {
    {"", "", "", ""},
    {"f", "66", "MY======", "Zg=="},
    {"fo", "666F", "MZXQ====", "Zm8="},
    {"foo", "666F6F", "MZXW6===", "Zm9v"},
    {"foob", "666F6F62", "MZXW6YQ=", "Zm9vYg=="},
    {"fooba", "666F6F6261", "MZXW6YTB", "Zm9vYmE="},
    {"foobar", "666F6F626172", "MZXW6YTBOI======", "Zm9vYmFy"},
};

// Cuts at the first "=". Without one, find gives npos and substr returns the whole text, so "Zm9v"
// comes back unchanged.
std::string Unpadded(std::string text) { return text.substr(0, text.find('=')); }

class BaseNVectors : public ::testing::TestWithParam<VectorCase> {};

// Traced for "f", which is 01100110: base 64 takes 011001 (25, "Z") and 10 filled up to 100000
// (32, "g"), then two "=" complete the group of four. Base 32 takes 01100 (12, "M") and 110 filled
// up to 11000 (24, "Y"), then six "=" complete the group of eight.
TEST_P(BaseNVectors, TextFormsFollowTheRfc) {
  const VectorCase& c = GetParam();
  EXPECT_EQ(EncodeBase16(c.plain), c.base16);
  EXPECT_EQ(FullEncodeBase32(c.plain), c.base32);
  EXPECT_EQ(EncodeBase32(c.plain), Unpadded(c.base32));
  EXPECT_EQ(FullEncodeBase64(c.plain), c.base64);
  EXPECT_EQ(EncodeBase64(c.plain), Unpadded(c.base64));
  EXPECT_EQ(FullEncodeBase64URL(c.plain), c.base64);  // no "+" or "/" in these
  EXPECT_EQ(FullEncodeOnlyBase64(c.plain, 123), c.base64);
  EXPECT_EQ(FullEncodeOnlyBase64_6(c.plain), c.base64);

  // Decoding stops at the padding and gives the bytes back, padded or not.
  EXPECT_EQ(DecodeBase16(c.base16), c.plain);
  EXPECT_EQ(DecodeBase32(c.base32), c.plain);
  EXPECT_EQ(DecodeBase32(Unpadded(c.base32)), c.plain);
  EXPECT_EQ(DecodeBase64(c.base64), c.plain);
  EXPECT_EQ(DecodeBase64URL(Unpadded(c.base64)), c.plain);
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, BaseNVectors, ::testing::ValuesIn(kRfcVectors));

TEST(BaseN, AlphabetsDifferOnlyWhereTheRfcSays) {
  // Chosen so that the four 6-bit groups are 62, 63, 62 and 63, the two values for which the
  // standard and the URL alphabet have different characters.
  const std::string bytes("\xfb\xff\xbf", 3);
  EXPECT_EQ(EncodeBase64(bytes), "+/+/");
  EXPECT_EQ(EncodeBase64URL(bytes), "-_-_");
  EXPECT_EQ(DecodeBase64URL("-_-_"), bytes);
  EXPECT_EQ(DecodeBase64("-_-_"), "");  // foreign to the standard alphabet: stops at once
  // The explicit length is needed because the data starts with a zero byte, which would otherwise
  // end the string at once.
  EXPECT_EQ(EncodeBase16(std::string("\x00\xff", 2)), "00FF");
}

TEST(BaseN, EveryByteValueRoundTrips) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // The fixed seed gives the same bytes on each run. With the 256 before them they make 1256
  // bytes, which leaves 2 over groups of three and 1 over groups of five, so both base 64 and base
  // 32 end in a partial group.
  std::mt19937 random(7);
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(random());
  EXPECT_EQ(DecodeBase16(EncodeBase16(bytes)), bytes);
  EXPECT_EQ(DecodeBase32(EncodeBase32(bytes)), bytes);
  // 13 is no multiple of the 8-character group, so line breaks fall inside groups and the decoder
  // has to carry its bits across them. The 5 used with the URL form does the same to groups of
  // four.
  EXPECT_EQ(DecodeBase32(FullEncodeBase32(bytes, 13)), bytes);
  EXPECT_EQ(DecodeBase64(FullEncodeBase64(bytes, 76)), bytes);
  EXPECT_EQ(DecodeBase64URL(EncodeBase64URL(bytes, 5)), bytes);
}

TEST(BaseN, LineBreaksFollowEveryFullLineButTheLast) {
  // Four characters fill the line exactly, and no break follows because nothing comes after it.
  EXPECT_EQ(EncodeBase64("abc", 4), "YWJj");
  EXPECT_EQ(EncodeBase64("abcd", 4), "YWJj\r\nZA");
  EXPECT_EQ(FullEncodeBase64("abcd", 4), "YWJj\r\nZA==");  // padding stays on the last line
  EXPECT_EQ(EncodeBase16("abcdef", 4), "6162\r\n6364\r\n6566");

  std::string bytes(300, 'x');
  const std::string broken = FullEncodeBase64(bytes, 76);
  EXPECT_EQ(broken.substr(76, 2), "\r\n");
  // 300 bytes give 400 characters, which take six lines of at most 76. The five breaks between
  // them add 10, so the size is 410.
  EXPECT_EQ(broken.size(), static_cast<std::size_t>(CalcRequiredOutputMemoryForFullEncodeBase64(300, 76)));
  EXPECT_EQ(DecodeBase64(broken), bytes);
  std::string lfOnly = broken;
  // Line feeds alone must be skipped as well as CR LF pairs.
  std::erase(lfOnly, '\r');
  EXPECT_EQ(DecodeBase64(lfOnly), bytes);
}

TEST(BaseN, DecodingStopsAtTheFirstForeignCharacter) {
  struct Case {
    const char* text;
    std::string decoded;
  };
  // Carriage return and line feed are the characters skipped here; a blank ends decoding, even at
  // the very start. "Zm9" carries 18 bits, which make two bytes and leave two bits over.
  const Case cases[] = {
      {"", ""},
      {" Zm9v", ""},          // a leading blank
      {"Zm9v Zm9v", "foo"},
      {"Zg==Zm9v", "f"},      // padding ends it
      {"Zm\r\n9v", "foo"},
      {"Zm9v\xc3\xa9Zm9v", "foo"},  // non-ASCII is foreign
      {"Zm9", "fo"},          // leftover bits dropped
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeBase64(c.text), c.decoded) << c.text;

  // Base16 of an odd length or in lower case: the whole bytes before the fault.
  EXPECT_EQ(DecodeBase16("6"), "");
  // The first two digits make 0x66, "f"; the third is only half a byte and is dropped.
  EXPECT_EQ(DecodeBase16("666"), "f");
  EXPECT_EQ(DecodeBase16("666f"), "f");
  EXPECT_EQ(DecodeBase32("MY======MZXW6==="), "f");
}

TEST(BaseN, SizesAndPadding) {
  // The arguments are the byte count, the bits per character, the group size to pad to (0 for no
  // padding) and the line length (0 for no breaks). One byte at 5 bits needs 2 characters, which
  // padding raises to 8. Four bytes at 6 bits need 6 characters, and a break after the fourth adds
  // 2.
  EXPECT_EQ(CalcRequireOutputMemory(0, 6, 4, 76), 0);
  EXPECT_EQ(CalcRequireOutputMemory(3, 6, 4, 76), 4);
  EXPECT_EQ(CalcRequireOutputMemory(1, 5, 8, 0), 8);
  EXPECT_EQ(CalcRequireOutputMemory(4, 6, 0, 4), 6 + 2);
  EXPECT_EQ(CalcRequiredOutputMemoryForEncodeBase16(5, 0), 10);
  EXPECT_EQ(CalcRequiredOutputMemoryForEncodeBase32(1, 0), 2);
  EXPECT_EQ(CalcRequiredOutputMemoryForFullEncodeBase32(1, 0), 8);
  EXPECT_EQ(CalcRequiredOutputMemoryForEncodeBase64(1, 0), 2);

  // Two characters need two more to fill a group of four. A zero or negative argument gives no
  // padding.
  EXPECT_EQ(CalcRequiredPaddingKeys(2, 4), 2);
  EXPECT_EQ(CalcRequiredPaddingKeys(8, 4), 0);
  EXPECT_EQ(CalcRequiredPaddingKeys(3, 0), 0);
  EXPECT_EQ(CalcRequiredPaddingKeys(3, -4), 0);
  EXPECT_EQ(CalcRequiredPaddingKeys(-3, 4), 0);
}

TEST(BaseN, MemoryFormsWriteIntoTheCallersBuffer) {
  const std::string plain = "foobar!";
  // Seven bytes give 12 characters, and two breaks make 16. The extra "#" is a sentinel that shows
  // a write past the computed size.
  std::string out(static_cast<std::size_t>(CalcRequiredOutputMemoryForFullEncodeBase64(7, 4)) + 1, '#');
  const std::size_t written = FullEncodeBase64(plain.data(), out.data(), plain.size(), 4);
  EXPECT_EQ(written, out.size() - 1);
  EXPECT_EQ(out, "Zm9v\r\nYmFy\r\nIQ==#");  // the byte after the result is untouched

  // Decoded data is shorter than its text, so a buffer of the encoded length is large enough;
  // resize then trims it to the count returned.
  std::string decoded(out.size(), '\0');
  decoded.resize(DecodeBase64(out.data(), decoded.data(), written));
  EXPECT_EQ(decoded, plain);
}

TEST(BaseN, NonsenseParametersGiveEmptyResultsNotCrashes) {
  // Bits per character must lie between 1 and 8, and the alphabet must have a symbol for each
  // value of that many bits: 6 bits need 64 symbols.
  EXPECT_EQ(EncodeBaseXString("abc", kBase64Alphabet, 0, 4, 0), "");
  EXPECT_EQ(EncodeBaseXString("abc", kBase64Alphabet, 9, 4, 0), "");
  EXPECT_EQ(EncodeBaseXString("abc", "AB", 6, 4, 0), "");  // too short for 6 bits
  EXPECT_EQ(DecodeBaseXString("abc", kBase64Alphabet, -1), "");
  EXPECT_EQ(DecodeBaseXString("abc", "", 1), "");
  // The highest bit comes first, so 0x05 gives 00000101. A negative line length means no breaks.
  EXPECT_EQ(EncodeBaseXString("\x05", "01", 1, 0, -3), "00000101");  // any bits 1..8 work
}

TEST(BaseN, StreamsEncodeInChunksFromTheirPosition) {
  std::string bytes;
  std::mt19937 random(11);
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(random());

  // 1, 7 and 64 are not multiples of the 3-byte group, so the text must not depend on where a
  // chunk ends. 65536 exceeds the 5000 bytes of the source.
  for (int chunk : {1, 7, 64, 65536}) {
    CodeBaseXSetBufferSize(chunk);
    TStringStream source(bytes);
    TStringStream encoded;
    // A count of -1 takes everything from the current position to the end.
    const int64_t written = FullEncodeBase64(source, encoded, -1, 76);
    EXPECT_EQ(written, encoded.Size());
    EXPECT_EQ(encoded.DataString(), FullEncodeBase64(bytes, 76)) << "chunk " << chunk;

    // Encoding left the position at the end, and decoding reads from the position, so without this
    // it would find nothing.
    encoded.SetPosition(0);
    TStringStream decoded;
    EXPECT_EQ(DecodeBase64(encoded, decoded), int64_t(bytes.size()));
    EXPECT_EQ(decoded.DataString(), bytes) << "chunk " << chunk;

    TStringStream part("xxfoobar");
    part.SetPosition(2);
    TStringStream out;
    // Takes one byte, "f", and leaves the position at "oobar" for the calls below.
    EXPECT_EQ(FullEncodeBase32(part, out, 1, 0), 8);
    EXPECT_EQ(out.DataString(), "MY======");
    EXPECT_EQ(FullEncodeBase32(part, out, 0, 0), 0);  // nothing, no padding
    EXPECT_EQ(EncodeBase16(part, out, 100, 0), 10);   // the rest, as far as it goes
    EXPECT_EQ(out.DataString(), "MY======6F6F626172");
  }
  // Later tests must not inherit the last chunk size.
  CodeBaseXSetOrigBufferSize();

  TStringStream padded("Zg==Zm9v");
  TStringStream decoded;
  EXPECT_EQ(DecodeBase64(padded, decoded), 1);
  EXPECT_EQ(decoded.DataString(), "f");
}

TEST(BaseN, BufferSizeIsCappedAtItsOriginalSize) {
  CodeBaseXSetBufferSize(100000);
  EXPECT_EQ(CodeBaseXBufferSize(), 65536);
  CodeBaseXSetBufferSize(1000);
  EXPECT_EQ(CodeBaseXBufferSize(), 1000);
  CodeBaseXSetOrigBufferSize();
  EXPECT_EQ(CodeBaseXBufferSize(), 65536);
}

TEST(BaseN, FilesEncodeWholeOrRaise) {
  const quillon::testing::TempFolder temp;
  const std::filesystem::path dir = temp.Dir();
  const std::string path = (dir / "data.bin").string();
  {
    // The enclosing scope closes the file, so the bytes are written out before the encoder opens
    // it by name.
    std::ofstream file(path, std::ios::binary);
    file << "foobar";
  }
  TStringStream out;
  EXPECT_EQ(FullEncodeBase64(path, out, 0), 8);
  EXPECT_EQ(out.DataString(), "Zm9vYmFy");
  TStringStream hex;
  // Six bytes give 12 digits in three lines of four; the two breaks bring the count to 16.
  EXPECT_EQ(EncodeBase16(path, hex, 4), 16);
  EXPECT_EQ(hex.DataString(), "666F\r\n6F62\r\n6172");

  EXPECT_THROW(EncodeBase64((dir / "missing.bin").string(), out, 0), EStreamError);
}

}  // namespace
}  // namespace quillon
