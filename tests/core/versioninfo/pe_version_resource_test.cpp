/*
 * Runs the version resource reader over fixture images held in memory, whole and damaged. ReadAll
 * chains the two steps, ReadVersionResourceBytes to cut the raw block out of the image and
 * TVersionResource::Parse to take it apart, and gives nothing when the first step finds no block.
 * Damage is done to copies of the bytes, so the fixture files stay as they are.
 */
#include "core/versioninfo/pe_version_resource.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace quillon {
namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(quillon::testing::FixturesDir() + "/versioninfo/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts a zero byte after each character, which makes UTF-16LE of ASCII input only. The result is a
// byte offset, or npos.
std::size_t FindUtf16(const std::string& bytes, std::string_view ascii) {
  std::string wide;
  for (char c : ascii) wide += std::string{c, '\0'};
  return bytes.find(wide);
}

std::optional<TVersionResource> ReadAll(const std::string& bytes) {
  TMemoryByteSource source(bytes);
  std::optional<std::string> raw = ReadVersionResourceBytes(source);
  if (!raw) return std::nullopt;
  return TVersionResource::Parse(*raw);
}

// Every query, so that a sanitizer sees any read the parser let through.
void QueryEverything(const TVersionResource& resource) {
  (void)resource.FixedInfo();
  (void)resource.Translation();
  for (const char* name : {"CompanyName", "ProductVersion", "Comments"}) (void)resource.StringValue("040904E4", name);
}

TEST(PeVersionResourceTest, ReadsTheBlockOfBothImageKinds) {
  for (const char* name : {"app.exe", "lib32.dll"}) {
    const std::optional<TVersionResource> resource = ReadAll(Fixture(name));
    ASSERT_TRUE(resource) << name;
    ASSERT_TRUE(resource->FixedInfo()) << name;
    EXPECT_EQ(resource->FixedInfo()->signature, 0xFEEF04BDu) << name;
  }
  EXPECT_FALSE(ReadAll(Fixture("noversion.dll")));
}

TEST(PeVersionResourceTest, RefusesWhatIsNotAWindowsImage) {
  for (const std::string& bytes : {std::string(), std::string("MZ"), std::string(4096, '\0'),
                                   std::string("\x7f" "ELF") + std::string(200, '\1'), Fixture("app.rc")}) {
    EXPECT_FALSE(ReadAll(bytes));
  }
}

TEST(PeVersionResourceTest, RefusesEveryTruncationBeforeTheEndOfTheBlock) {
  const std::string full = Fixture("app.exe");
  const std::size_t key = FindUtf16(full, "VS_VERSION_INFO");
  ASSERT_NE(key, std::string::npos);
  // Three 16-bit words stand before the key: block length, value length and type. So the block
  // starts 6 bytes earlier, and its first two bytes, low byte first, give its length.
  const std::size_t blockStart = key - 6;
  const std::size_t blockEnd = blockStart + (static_cast<unsigned char>(full[blockStart]) |
                                             static_cast<unsigned char>(full[blockStart + 1]) << 8);
  for (std::size_t size = 0; size < blockEnd; ++size) {
    EXPECT_FALSE(ReadAll(full.substr(0, size))) << size;
  }
  EXPECT_TRUE(ReadAll(full.substr(0, blockEnd)));
}

TEST(PeVersionResourceTest, SurvivesEveryFieldPointingOutside) {
  const std::string full = Fixture("app.exe");
  for (uint32_t poison : {0xFFFFFFFFu, 0x7FFFFFF0u, 0x0000FFFFu, 0x00010000u, 0u}) {
    // Steps by two bytes, so overlapping four-byte overwrites reach every 16-bit field. Some still
    // leave a readable block, so the outcome of the read is not asserted.
    for (std::size_t offset = 0; offset + 4 <= full.size(); offset += 2) {
      std::string bytes = full;
      std::memcpy(bytes.data() + offset, &poison, 4);
      if (const std::optional<TVersionResource> resource = ReadAll(bytes)) QueryEverything(*resource);
    }
  }
}

TEST(PeVersionResourceTest, AShortTranslationKeepsTheFixedInformation) {
  std::string bytes = Fixture("app.exe");
  const std::size_t key = FindUtf16(bytes, "Translation");
  ASSERT_NE(key, std::string::npos);
  // The value length is the second header word, 4 bytes before the key.
  bytes[key - 4] = 2;  // the value's length: half a translation
  const std::optional<TVersionResource> resource = ReadAll(bytes);
  ASSERT_TRUE(resource);
  EXPECT_TRUE(resource->FixedInfo());
  EXPECT_EQ(resource->Translation()->size(), 2u);
}

}  // namespace
}  // namespace quillon
