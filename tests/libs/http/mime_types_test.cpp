/*
 * Checks the lookup of a content type by file name, then the table behind it.
 */
#include "libs/http/mime_types.h"

#include <gtest/gtest.h>

namespace quillon::http {
namespace {

// The extension is what follows the last dot of the last path component, so the dot in
// "dir.d/noextension" does not count. Unknown, empty or absent extensions give
// application/octet-stream.
TEST(MimeTypesTest, LookupByLowerCasedExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"report.PDF", "application/pdf"},
      {"a.txt", "text/plain"},
      {"dir.v2/notes.Log", "text/plain"},
      {"x.htm", "text/html"},
      {"x.xml", "text/xml"},
      {"x.jpg", "image/pjpeg"},
      {"x.png", "image/png"},
      {"x.bin", "application/x-macbinary"},
      {"x.zip", "multipart/x-zip"},
      {"x.mp3", "video/x-mpeg"},
      {"x.jfi", "image/jpeg"},
      {"x.unknownext", "application/octet-stream"},
      {"noextension", "application/octet-stream"},
      {"dir.d/noextension", "application/octet-stream"},
      {"trailingdot.", "application/octet-stream"},
      {"bin", "application/octet-stream"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(MimeTypeForFileName(name), type) << name;
}

TEST(MimeTypesTest, TableHoldsLowerCaseKeysAndPlainTypes) {
  const auto& table = MimeTypes();
  // The exact size means that adding or removing an entry needs a change here as well.
  EXPECT_EQ(table.size(), 384u);
  // This key has no dot and holds a different type from the one "x.bin" gets above.
  EXPECT_EQ(table.at("bin"), "application/octet-stream");
  for (const auto& [extension, type] : table) {
    // Lookup lowers the extension first, so a key with a capital letter could not be found.
    for (char c : extension) EXPECT_FALSE(c >= 'A' && c <= 'Z') << extension;
    EXPECT_EQ(type.find_first_of(" \t\r\n"), std::string::npos) << extension;
    EXPECT_NE(type.find('/'), std::string::npos) << extension;
  }
}

}  // namespace
}  // namespace quillon::http
